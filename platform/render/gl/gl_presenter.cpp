/*
 * Runs a thread that puts finished views and their UI triangles on the window. A frame moves from
 * staging_ to waiting_ in show() and from there to the thread's own `current` in run(), by swaps
 * under mutex_; a `drawn` fence that is not null marks the waiting slot as full. changed_ wakes
 * both sides. read_ fences the thread's latest drawing, so that reclaim() and idle() can order the
 * renderer's later work after it.
 */
#include "platform/render/gl/gl_presenter.h"

#include <cstddef>
#include <utility>

#include "platform/render/gl/gl_internal.h"
#include "platform/window/window.h"

namespace hb::gl {

std::unique_ptr<GlPresenter> GlPresenter::start(Window& window, const Programs& programs, std::string& error) {
    if (!window.openPresenting(error)) return nullptr;
    std::unique_ptr<GlPresenter> p(new GlPresenter(window, programs));
    // Started last, on a complete object; the raw pointer holds because the destructor joins the
    // thread.
    p->thread_ = std::thread([raw = p.get()] { raw->run(); });
    return p;
}

GlPresenter::~GlPresenter() {
    {
        // Set under the lock, or run() could miss it between testing its condition and falling
        // asleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (read_) glDeleteSync(read_);
}

void GlPresenter::show() {
    staging_.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the drawing goes to the rasteriser now, not when the context next flushes
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.drawn == nullptr; });
    std::swap(waiting_, staging_);  // the lists swap too: their storage is used again
    staging_.vertices.clear();
    staging_.batches.clear();
    staging_.drawn = nullptr;
    lock.unlock();
    changed_.notify_all();
}

void GlPresenter::reclaim(GLuint texture) {
    if (texture == 0) return;
    std::unique_lock lock(mutex_);
    // Waits for this one texture: another view being waiting or read does not hold the caller.
    changed_.wait(lock, [&] { return !(waiting_.drawn && waiting_.view == texture) && reading_ != texture; });
    // Drawing into it again comes after the frames that read it (the last one's fence
    // covers those before it).
    if (read_) glWaitSync(read_, 0, GL_TIMEOUT_IGNORED);
}

void GlPresenter::idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.drawn == nullptr && !busy_; });
    if (read_) glWaitSync(read_, 0, GL_TIMEOUT_IGNORED);
}

void GlPresenter::run() {
    window_.bindPresenting(true);
    // Vertex arrays belong to one context: this thread's own.
    GLuint copyVao = 0, vbo = 0;
    std::size_t capacity = 0;
    glGenVertexArrays(1, &copyVao);
    glGenBuffers(1, &vbo);
    const GLuint uiVao = uiVertexArray(vbo);
    Frame current;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stop_ || waiting_.drawn != nullptr; });
        if (!waiting_.drawn) break;  // stopping, and everything handed over is shown
        std::swap(current, waiting_);
        // The swap brought back the frame shown before, whose fence draw() has already deleted;
        // null marks the slot empty.
        waiting_.drawn = nullptr;
        reading_ = current.view;
        busy_ = true;
        lock.unlock();
        changed_.notify_all();

        draw(current, vbo, capacity, copyVao, uiVao);
        GLsync read = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        window_.presentFromThread();

        lock.lock();
        // The new fence comes later in the same command stream, so it covers what the old one did.
        if (read_) glDeleteSync(read_);
        read_ = read;
        reading_ = 0;
        busy_ = false;
        changed_.notify_all();
    }
    lock.unlock();
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &copyVao);
    glDeleteVertexArrays(1, &uiVao);
    window_.bindPresenting(false);
}

void GlPresenter::draw(const Frame& f, GLuint vbo, std::size_t& capacity, GLuint copyVao, GLuint uiVao) {
    // The wait is queued in this context's commands; once it is, the fence has served and is
    // deleted here.
    glWaitSync(f.drawn, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(f.drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    drawCopy(programs_.copy, f.view, f.nearest ? programs_.nearest : programs_.linear, copyVao);
    if (!f.batches.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(programs_.ui);
        glUniform2f(programs_.screenUniform, f.screen.x, f.screen.y);
        stream(vbo, capacity, f.vertices.data(), f.vertices.size() * sizeof(UiVertex));
        glBindVertexArray(uiVao);
        // drawCopy() left unit 0 active with no sampler bound, so each texture uses its own
        // filter.
        for (const Batch& b : f.batches) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

}  // namespace hb::gl
