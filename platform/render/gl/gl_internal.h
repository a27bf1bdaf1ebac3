// The OpenGL renderer's own pieces (gl_renderer.h states what it promises).
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/gl/gl_presenter.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_list.h"
#include "platform/ui/image.h"

namespace hb {

class Camera;
class Canvas;
class GameObject;
class Log;
class PostEffects;
class Render;
class Ui;
class Window;
struct Font;
struct GroupState;
struct Material;
struct Mesh;
struct Rect;
struct Sprite;
struct Texture;
struct UiSpace;

namespace gl {

// A stream buffer big enough for `bytes`, filled with `data` (orphaning the old storage).
inline void stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

// A vertex array reading UiVertex corners from `buffer` (position, uv, colour at 0, 1, 2).
inline GLuint uiVertexArray(GLuint buffer) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    return vao;
}

// `texture` drawn over the whole bound framebuffer by the copy program (six corners from
// `vao`, which holds no attributes), through `sampler`; no depth, blending or culling.
inline void drawCopy(GLuint program, GLuint texture, GLuint sampler, GLuint vao) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

struct Program {
    GLuint id = 0;
    GLint viewProj = -1, color = -1, tex = -1, texST = -1, emission = -1, ambient = -1, lightPos = -1, lightColor = -1,
          lightDir = -1, fogColor = -1, fog = -1, cameraPos = -1, time = -1, scene = -1, depth = -1, params = -1,
          screen = -1, camRight = -1, camUp = -1, vertexLightPos = -1, vertexLightColor = -1, vertexLightDir = -1,
          lightmapST = -1, shadowMatrix = -1;
    std::uint64_t configured = 0;  // the camera pass its per-camera uniforms were set for
    std::string name;              // as materials name it (for the log)
    std::string meshBody;          // a mesh program: its fragment source, compiled again per variant
};

// How a material draws.
struct Style {
    int program = 0;
    bool blend = false;
    bool additive = false;
};

struct GpuMesh {
    std::shared_ptr<const Mesh> owner;  // kept while cached; dropped once nothing else holds it
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct GpuSkin {
    Handle<Component> owner;
    const Mesh* mesh = nullptr;
    GLuint vao = 0, vbo = 0;
    std::vector<float> vertices;
    std::vector<glm::vec4> tangents;  // the mesh's, or computed once
    std::vector<glm::mat4> pose;
};

struct GpuTexture {
    std::shared_ptr<const void> owner;
    GLuint id = 0;
};

struct Glyph {
    glm::vec2 size{0}, bearing{0};  // pixels; bearing: from the pen to the top left
    float advance = 0;
    glm::vec2 uv0{0}, uv1{0};
    GLuint texture = 0;  // the atlas page it is in
};

// FreeType glyphs of one font packed into a texture page, rasterised on first use. A full
// page is set aside, not cleared, and a new one begun (its glyphs come back on use): what
// this frame has already placed from it still draws. Pages set aside are deleted by
// `dropRetired`, once nothing can draw from them any more (the next frame).
class GlyphAtlas {
public:
    ~GlyphAtlas();
    bool open(const std::string& fontFile, std::string& error);
    // A font already read (`what` names it in errors).
    bool openBytes(std::string bytes, const std::string& what, std::string& error);
    const Glyph& glyph(std::uint32_t codepoint, int pixelSize);
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);
    bool hasRetired() const { return !retired_.empty(); }
    void dropRetired();

private:
    struct Key {
        std::uint32_t codepoint;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()((std::uint64_t(k.codepoint) << 16) ^ std::uint64_t(k.size));
        }
    };
    void setSize(int pixelSize);
    void startPage();
    void* library_ = nullptr;
    std::string fontBytes_;  // the face reads from it while it lives
    void* face_ = nullptr;
    int faceSize_ = 0;
    GLuint texture_ = 0;           // the page glyphs go into
    std::vector<GLuint> retired_;  // full pages this frame may still draw from
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::vector<std::uint8_t> scratch_;
    static constexpr int kSize = 1024;
};

class GlRenderer final : public RenderBackend {
public:
    GlRenderer(Window& window, std::filesystem::path contentDir, Log& log, const GlRendererOptions& options);
    ~GlRenderer() override;
    bool init(std::string& error);

    const char* name() const override { return gles_ ? "opengl-es" : "opengl"; }
    void renderFrame(World& world) override;
    const RenderStats& stats() const override { return stats_; }
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;
    void keepFrames(bool keep) override { keepFrames_ = keep; }
    void setRenderScale(float scale) override;
    float renderScale() const override { return scale_; }
    void setPixelLightCount(int count) override;
    int pixelLightCount() const override { return pixelLights_; }

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    // A render texture's colour and depth, kept while anything holds the texture.
    struct TextureTarget {
        std::shared_ptr<const Texture> owner;
        Target target;
        bool drawn = false;  // a camera has drawn into it this frame (the next clears depth only)
    };
    // What a material shows, by value: renderers with equal looks (and mesh) draw in
    // one call even when each has its own copy of the material.
    struct Look {
        const void* texture = nullptr;
        const void* lightmap = nullptr;
        const void* normalMap = nullptr;
        float values[15] = {};  // colour, texture scale and offset, emission, lightmap scale and offset
        bool operator==(const Look& o) const;
        bool operator<(const Look& o) const;
    };
    struct Batch {
        const DrawItem* item;
        const Mesh* mesh;  // what is drawn: the item's mesh or a coarser version of it
        Style style;
        float distance;
        float nearest;  // depth of the box's nearest corner
        Look look;
    };
    struct MaterialView {
        glm::vec4 color{1};
        glm::vec4 texST{1, 1, 0, 0};
        glm::vec3 emission{0};
        GLuint texture = 0;
        bool flipped = false;  // a render texture: its rows run from the bottom
        GLuint lightmap = 0;   // 0: none
        glm::vec4 lightmapST{1, 1, 0, 0};
        GLuint normalMap = 0;  // 0: none (or turned off by the graphics quality)
    };

    GLuint compile(const std::string& vertex, const std::string& fragment, std::string& error);
    int addProgram(const std::string& vertex, const std::string& fragment, const std::string& what);
    // A mesh program from its fragment body (kMeshCommon is put in front); -1 when it
    // does not compile (logged).
    int addMeshProgram(const std::string& body, const std::string& what);
    // The variant of mesh program `base` for `key`, compiled on first use; the
    // placeholder when it does not compile. Key bits: 0-2 pixel lights, 3-10 their types
    // (2 bits each), 11-12 fog mode, 13 textured, 14-16 vertex lights, 17-24 their types,
    // 25 lightmapped, 26 normal mapped, 27 the first pixel light shadowed, 28 with a soft edge.
    int variant(int base, std::uint32_t key);
    // Picks the lights that reach the box lo..hi: up to pixelLights_ spot and point
    // lights (spot first, then the nearest) lit per pixel, directional lights and the
    // rest (up to kVertexLights) per vertex; returns the lights' part of a variant key.
    std::uint32_t chooseLights(const glm::vec3& lo, const glm::vec3& hi);
    Style styleOf(const Material* m);
    // A colour texture (and a depth texture when `depth`) in a framebuffer of its own.
    void makeTarget(Target& t, int width, int height, bool depth = true);
    void deleteTarget(Target& t);
    void resizeTargets(int width, int height);
    void clearFrame(int width, int height);
    Target& targetOf(const std::shared_ptr<Texture>& texture);
    // Draws `camera` into `into` (clearing it first when `first`), then its full-screen
    // passes when `passes`.
    void drawCamera(Render& render, Camera& camera, bool first, Target& into, bool passes);
    // The target holding this frame's 3D view.
    Target& frameTarget() { return targets_[current_]; }
    // The first of targets_ that is not `besides`, nor a view held for or handed to the presenter.
    int freeTarget(int besides) const;
    // Where the view is shown with the UI over it this frame: the window, or shown_ when
    // frames are kept.
    Target& uiTarget() { return *ui_; }
    // True when width × height is `from` repeated a whole number of times each way.
    static bool wholeMultiple(const Target& from, int width, int height);
    // Draws `from`'s colour over the whole of `to`: pixels repeated when `to` is a whole
    // number of times larger (or the same size), filtered otherwise.
    void copy(const Target& from, const Target& to);
    // Makes `p` current; true when this camera's uniforms were set just now (first use).
    bool setCameraUniforms(Program& p, const glm::mat4& viewProj, const glm::vec3& eye, const glm::mat4& view);
    // The end of the group of batches_ from i that one instanced call draws.
    std::size_t groupEnd(std::size_t i) const;
    void drawBatches(const RenderSettings& rs, const glm::mat4& viewProj, const glm::vec3& eye, const glm::mat4& view);
    MaterialView viewOf(const DrawItem& item);
    void bindMaterial(Program& p, const MaterialView& m);
    GpuMesh* meshFor(const DrawItem& item, const Mesh* mesh);
    GpuMesh* builtin(const Mesh* mesh);
    GpuMesh* uploadMesh(const std::shared_ptr<const Mesh>& mesh);
    GLuint vaoFor(const DrawItem& item, GpuMesh& mesh);
    void poseSkin(GpuSkin& skin, const Mesh& mesh, const DrawItem& item);
    GLuint textureOf(const std::shared_ptr<Texture>& t);
    GLuint textureOf(const std::shared_ptr<Sprite>& s);
    GLuint upload(const void* key, std::shared_ptr<const void> owner, int w, int h, const std::uint8_t* rgba,
                  bool repeat);
    void drawParticles(const glm::mat4& view, const glm::mat4& viewProj, int cullingMask);
    void runPasses(Camera& camera);
    // The shadow map of the first spot light that casts shadows (none at low quality):
    // sets shadowLight_, shadowSampled_ and shadowMatrix_.
    void drawShadowMap(const RenderSettings& rs);
    // The frame's look (post_) over the finished view, into the other target.
    void postPass(const Render& render);
    // A full-screen pass with `p` from the view's target into a free one: binds that one,
    // makes `p` current with the view's colour on unit 1; returns the target drawn into.
    int beginFullScreenPass(const Program& p);
    // The one triangle that covers the screen, with the program and textures bound.
    void drawFullScreenTriangle();
    void drawUi(World& world);
    void walkCanvases(Ui& ui);
    void uiNode(GameObject& object, const UiSpace& parent, const GroupState& groups, bool isRoot, float scale);
    Ui* uiService_ = nullptr;  // the UI being drawn (control looks)
    void uiQuad(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& color, GLuint texture);
    void uiText(GlyphAtlas& atlas, const std::string& text, const Rect& r, int pixelSize, int alignment,
                const glm::vec4& color);
    void flushUi();
    void evict();

    Window& window_;
    std::filesystem::path contentDir_;
    Log& log_;
    bool gles_ = false;
    int width_ = 0, height_ = 0;
    Target targets_[5];  // the 3D view and the passes' other; three more while presenting
    int current_ = 0;    // the target holding the frame
    // Presenting: the target holding last frame's view, to be handed over, and the last
    // two handed over (waiting, being shown; -1: none of this size).
    int held_ = -1, handed_[2] = {-1, -1};
    Target windowTarget_;  // the window's own framebuffer (0)
    Target shown_;         // a kept frame at the screen's size, with its UI (no depth)
    Target* ui_ = &windowTarget_;
    std::unique_ptr<GlPresenter> presenter_;   // frames shown from a thread of their own
    GlPresenter::Frame* recording_ = nullptr;  // the UI goes there as triangles, not drawn
    float scale_ = 1;                          // the 3D view's share of the screen's size
    int pixelLights_ = kPixelLights;           // pixel light slots a draw uses
    bool software_ = false;                    // the context draws on the processor (Mesa's llvmpipe and kin)
    // The fragment shaders' per-draw constants come from the vertex shader as flat inputs
    // (1) or are uniforms (0; negative until init: chosen there, 1 on a software rasteriser).
    int constantsPerVertex_ = -1;
    int presentThread_ = 0;            // frames shown from a thread (1), not (0), or on a software rasteriser (-1)
    bool spreadRasterThreads_ = true;  // a software rasteriser's threads bound one to a processor
    bool keepFrames_ = false;          // frames are kept in shown_ so that readPixels finds them
    bool kept_ = false;                // the last frame is in shown_
    // The frame targets' colour format: BGRA where the context has it (what a software
    // rasteriser copies fastest into a window), else RGBA.
    GLint colorInternal_ = GL_RGBA8;
    GLenum colorFormat_ = GL_RGBA;
    GLuint nearest_ = 0, linear_ = 0;  // samplers for copying a target
    std::vector<Program> programs_;
    std::unordered_map<std::string, Style> styles_;
    int litProgram_ = 0, unlitProgram_ = 0, highlightProgram_ = 0, placeholderProgram_ = 0, particleProgram_ = 0,
        fadeProgram_ = 0, distortProgram_ = 0, uiProgram_ = 0, copyProgram_ = 0;
    int postPrograms_[3] = {};  // the frame's look at each graphics quality
    int shadowProgram_ = 0;
    GraphicsQuality quality_ = GraphicsQuality::High;  // this frame's, from the render settings
    // Two shadow maps (depth only, compared as sampled): the frame draws one and samples
    // the one the frame before drew, finished by now (a software rasteriser would wait for
    // this frame's before shading a pixel), or its own when there is no such map.
    Target shadows_[2];
    glm::mat4 shadowMatrices_[2];
    std::uint64_t shadowFrame_[2] = {};  // the frame each was drawn in
    int shadowSampled_ = 0;
    int shadowLight_ = -1;       // the light of list_.lights casting this frame's shadow; -1: none
    bool shadowSoft_ = false;    // the shadow's edge softened
    glm::mat4 shadowMatrix_{1};  // the sampled map's
    GLuint shadowVbo_ = 0;
    std::size_t shadowCapacity_ = 0;
    struct Caster {
        const DrawItem* item;
        float distance;  // from the light to its box
    };
    std::vector<Caster> casters_;
    std::vector<glm::mat4> casterInstances_;
    static constexpr int kShadowSize = 256;
    const PostEffects* post_ = nullptr;  // the frame's look, from the first screen camera that has one
    bool glitching_ = false;             // a screen camera's ScreenDistortion ran this frame: the look jolts
    std::unordered_map<std::string, int> passPrograms_;
    std::unordered_map<std::uint64_t, int> variants_;
    static constexpr int kPixelLights = 4, kVertexLights = 4;
    static constexpr float kSoftwareScale = 0.5f;   // the 3D view's scale on a processor-drawn context
    static constexpr int kSoftwarePixelLights = 2;  // lights per pixel there
    int lightCount_ = 0, vertexLightCount_ = 0;
    glm::vec4 lightPos_[kPixelLights], lightColor_[kPixelLights], lightDir_[kPixelLights];
    glm::vec4 vertexLightPos_[kVertexLights], vertexLightColor_[kVertexLights], vertexLightDir_[kVertexLights];
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const void*, GpuSkin> skins_;
    std::unordered_map<const void*, GpuTexture> textures_;
    std::unordered_map<const Texture*, TextureTarget> textureTargets_;
    const Texture* drawingInto_ = nullptr;  // the render texture being drawn, never sampled meanwhile
    std::shared_ptr<Mesh> quad_;
    GLuint white_ = 0;
    GLuint instanceVbo_ = 0, particleVbo_ = 0, emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0, particleVao_ = 0;
    std::size_t instanceCapacity_ = 0, uiCapacity_ = 0, particleCapacity_ = 0;
    RenderList list_;
    std::vector<Batch> batches_;
    struct Group {
        std::size_t begin, end;  // a range of batches_ drawn in one call
        bool blend;
        float nearest;
    };
    std::vector<Group> groups_;
    std::vector<glm::mat4> instances_;
    std::vector<glm::vec4> particleData_;
    std::vector<UiVertex> uiVertices_;
    struct TextLine {
        std::size_t start, end;
        float width;
    };
    std::vector<TextLine> textLines_;
    GLuint uiTexture_ = 0;
    std::array<ImageQuad, 9> imageQuads_;
    GlyphAtlas atlas_;  // the renderer's own font, for texts that name none
    bool fontOk_ = false;
    // The fonts texts name, an atlas each (nullptr: FreeType did not take it, logged once).
    struct FontAtlas {
        std::shared_ptr<const Font> font;  // keeps the key's address unique while it lives
        std::unique_ptr<GlyphAtlas> atlas;
    };
    std::unordered_map<const Font*, FontAtlas> fontAtlases_;
    GlyphAtlas* atlasFor(const std::shared_ptr<Font>& font);
    std::vector<std::uint8_t> readback_;
    RenderStats stats_;
    std::uint64_t pass_ = 0;
    std::uint64_t frame_ = 0;
    float time_ = 0;
    glm::vec2 uiScreen_{1};
};

}  // namespace gl
}  // namespace hb
