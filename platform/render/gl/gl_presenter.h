// GlPresenter — shows the renderer's frames on the window from a thread of its own, so
// that the game's thread goes on with the next frame while the last one is put together
// and shown. On a software rasteriser a copy of a view waits until the rasteriser has
// finished drawing it, and a swap waits for everything handed to the rasteriser; on the
// game's thread both would hold up the next frame's drawing.
//
// A frame is a view (a texture of the renderer's context, scaled to the window) and the
// UI's triangles over it, batched by texture; the renderer fills staging() and hands it
// over with show(). The drawing of everything the frame reads is fenced before it is
// handed over. A texture handed over (a view) is the renderer's again once reclaim()
// returns; idle() returns when everything handed over is shown. One frame waits at most:
// show() holds the caller while the one before is still waiting. The destructor shows
// what was handed over and ends the thread.
#pragma once

#include <epoxy/gl.h>

#include <condition_variable>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hb {

class Window;

namespace gl {

// A corner of a UI triangle: screen position, texture coordinates, colour.
struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

class GlPresenter {
public:
    struct Batch {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    struct Frame {
        GLuint view = 0;            // drawn over the whole window
        bool nearest = true;        // view pixels repeated (a whole number of window pixels each)
        int width = 0, height = 0;  // the window's pixels
        glm::vec2 screen{1};        // the UI's screen size
        std::vector<UiVertex> vertices;
        std::vector<Batch> batches;  // ranges of `vertices`, in order
        GLsync drawn = nullptr;
    };
    // The programs this thread draws with: `copy` draws texture unit 0 over the whole
    // framebuffer from six vertices, `ui` the UI's vertices (its `screen` uniform at
    // `screenUniform`); the samplers copy views repeated or filtered. Null, with `error`,
    // when the window cannot show frames from another thread (nothing is changed then).
    struct Programs {
        GLuint copy, ui;
        GLint screenUniform;
        GLuint nearest, linear;
    };
    static std::unique_ptr<GlPresenter> start(Window& window, const Programs& programs, std::string& error);
    ~GlPresenter();
    GlPresenter(const GlPresenter&) = delete;
    GlPresenter& operator=(const GlPresenter&) = delete;

    // The frame being made (the caller's own until show()); its lists come back empty.
    Frame& staging() { return staging_; }
    void show();
    void reclaim(GLuint texture);
    void idle();

private:
    GlPresenter(Window& window, const Programs& programs) : window_(window), programs_(programs) {}
    void run();
    void draw(const Frame& f, GLuint vbo, std::size_t& capacity, GLuint copyVao, GLuint uiVao);

    Window& window_;
    Programs programs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Frame staging_;
    Frame waiting_;          // handed over, not yet taken (no drawn fence: none)
    GLuint reading_ = 0;     // the view being shown
    bool busy_ = false;      // a frame is being shown
    GLsync read_ = nullptr;  // fences the last frame's drawing on the window
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace gl
}  // namespace hb
