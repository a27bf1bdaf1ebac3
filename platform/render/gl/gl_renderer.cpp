/*
 * Draws a World with OpenGL 3.3 or OpenGL ES 3.0, one frame per call. A frame gathers the scene
 * into list_, draws a shadow map, then the cameras that look into textures, then the screen's
 * cameras, and hands view and UI to the window or to a presenting thread. Within a camera, draw
 * items become sorted batches, batches become instanced groups, and a group picks a shader variant
 * from the lights reaching its box. GPU copies are made on first use under their source's address,
 * and evict drops the unused ones. current_ names the target with the newest image. init has to
 * succeed first.
 */
#include "platform/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/read_limits.h"
#include "platform/core/world.h"
#include "platform/image/sprite.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/gl/gl_internal.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/gl/raster_threads.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace hb {

// Returns null with `error` filled in when init fails. The unique_ptr then destroys a renderer
// whose init stopped partway, so the destructor has to cope with any of init's early returns.
std::unique_ptr<RenderBackend> openGlRenderer(Window& window, const std::filesystem::path& contentDir, Log& log,
                                              std::string& error, const GlRendererOptions& options) {
    auto r = std::make_unique<gl::GlRenderer>(window, contentDir, log, options);
    if (!r->init(error)) return nullptr;
    return r;
}

namespace gl {

namespace {

// If this file cannot be opened, init logs it and carries on with fontOk_ false: missing text is
// not a reason to refuse to start.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Only `s` is lowered, so `part` has to be given in lowercase: "Unlit" finds "unlit", but a search
// for "Unlit" would find nothing. The cast to unsigned char matters because tolower is undefined
// for negative values.
bool contains(const std::string& s, const char* part) {
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

// A shader source is a few kilobytes.
constexpr std::size_t kMaxShaderBytes = 1u << 20;

ReadResult readText(const std::filesystem::path& file, std::string& out) {
    return readRegularFile(file, kMaxShaderBytes, out);
}

// Feeds the model matrix to locations 3 to 6, one column of 16 bytes each, advancing once per
// instance. `offset` is in bytes and stands in for a base instance: a group starting at batch 5
// passes 320, and its third column is read from 352. The vertex array and the instance buffer must
// be bound beforehand, since the pointers are recorded into the one and refer to the other.
void instanceAttributes(GLsizeiptr offset) {
    for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(offset + GLsizeiptr(i * sizeof(glm::vec4))));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
}

// A vertex: position, normal, uv, lightmap uv, tangent (with the bitangent's side).
constexpr int kVertexFloats = 14;

// Describes the 56-byte vertex to the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER. Locations 3 to 6 are left out because instanceAttributes uses them for the
// model matrix. The float offsets 0, 3, 6, 8 and 10 have to agree with the order in which
// putVertex writes.
void meshAttributes() {
    const GLsizei stride = kVertexFloats * sizeof(float);
    auto at = [](int floats) { return reinterpret_cast<const void*>(std::size_t(floats) * sizeof(float)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, stride, at(8));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(10));
}

// Per vertex, the direction of growing u along the surface and the side v grows to
// (w), from the triangles' texture coordinates; a vertex without them gets any
// direction across its normal.
std::vector<glm::vec4> computeTangents(const Mesh& m) {
    const std::size_t n = m.vertices.size();
    std::vector<glm::vec3> tu(n, glm::vec3(0)), tv(n, glm::vec3(0));
    // Without one uv per vertex the sums stay zero, and the second loop then gives each vertex its
    // fallback direction.
    if (m.uv.size() == n)
        for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const int i[3] = {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]};
            const glm::vec3 e1 = m.vertices[std::size_t(i[1])] - m.vertices[std::size_t(i[0])];
            const glm::vec3 e2 = m.vertices[std::size_t(i[2])] - m.vertices[std::size_t(i[0])];
            const glm::vec2 d1 = m.uv[std::size_t(i[1])] - m.uv[std::size_t(i[0])];
            const glm::vec2 d2 = m.uv[std::size_t(i[2])] - m.uv[std::size_t(i[0])];
            // Twice the signed area of the triangle in texture space. With uvs (0,0), (1,0) and
            // (0,1), d1 is (1,0), d2 is (0,1), det is 1, and the lines below give u = e1 and v =
            // e2. Mirrored uvs make it negative.
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle whose uvs fall on a line or a point has no direction of growing u, and
            // dividing by its det would spread infinities to its corners.
            if (std::abs(det) < 1e-12f) continue;
            const glm::vec3 u = (e1 * d2.y - e2 * d1.y) / det, v = (e2 * d1.x - e1 * d2.x) / det;
            // The directions are summed at the corners, so a vertex shared by several triangles
            // ends up with a blend of theirs.
            for (int k : i) {
                tu[std::size_t(k)] += u;
                tv[std::size_t(k)] += v;
            }
        }
    std::vector<glm::vec4> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 nrm = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        // Takes out the part along the normal, leaving a tangent that lies in the surface.
        glm::vec3 t = tu[i] - nrm * glm::dot(nrm, tu[i]);
        // Nothing usable was summed here, so a helper axis is crossed with the normal. The axis
        // changes when the normal is close to Y, as parallel vectors would give zero: for the
        // normal (0,1,0) the axis is X and the tangent comes out as (0,0,-1).
        if (glm::dot(t, t) < 1e-12f)
            t = glm::cross(nrm, std::abs(nrm.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        t = glm::normalize(t);
        // The sign tells whether v grows along cross(normal, tangent) or against it, which is -1
        // where the texture is mirrored. A vertex without uvs has a zero tv and gets +1.
        out[i] = glm::vec4(t, glm::dot(glm::cross(nrm, t), tv[i]) < 0 ? -1.0f : 1.0f);
    }
    return out;
}

// One vertex of `m` in the renderer's layout, its position, normal and tangent given.
void putVertex(float* out, const Mesh& m, std::size_t i, const glm::vec3& p, const glm::vec3& n,
               const glm::vec4& tangent) {
    // Missing uvs become (0,0), and a mesh without a second set reuses the first one for its
    // lightmap.
    const glm::vec2 t = i < m.uv.size() ? m.uv[i] : glm::vec2(0);
    const glm::vec2 t2 = i < m.uv2.size() ? m.uv2[i] : t;
    // The order here is the layout that meshAttributes describes; changing one without the other
    // makes the shaders read the wrong floats.
    const float v[kVertexFloats] = {p.x, p.y,  p.z,  n.x,       n.y,       n.z,       t.x,
                                    t.y, t2.x, t2.y, tangent.x, tangent.y, tangent.z, tangent.w};
    std::copy(std::begin(v), std::end(v), out);
}

}  // namespace

// Equality lets groupEnd put two items into one draw call. Textures are compared by address, so
// two objects with the same pixels still split a group.
bool GlRenderer::Look::operator==(const Look& o) const {
    return texture == o.texture && lightmap == o.lightmap && normalMap == o.normalMap &&
           std::equal(std::begin(values), std::end(values), std::begin(o.values));
}

// A strict order for sorting batches, consistent with the equality above: textures first, then the
// numbers. std::less is used because the built-in < on unrelated pointers has no guaranteed order.
bool GlRenderer::Look::operator<(const Look& o) const {
    if (texture != o.texture) return std::less<const void*>()(texture, o.texture);
    if (lightmap != o.lightmap) return std::less<const void*>()(lightmap, o.lightmap);
    if (normalMap != o.normalMap) return std::less<const void*>()(normalMap, o.normalMap);
    return std::lexicographical_compare(std::begin(values), std::end(values), std::begin(o.values), std::end(o.values));
}

// Stores the options and makes no GL objects; that is left to init. constantsPerVertex_ may still
// be negative here, meaning undecided, and init settles it before the first shader is compiled.
GlRenderer::GlRenderer(Window& window, std::filesystem::path contentDir, Log& log, const GlRendererOptions& options)
    : window_(window),
      contentDir_(std::move(contentDir)),
      log_(log),
      gles_(window.gles()),
      constantsPerVertex_(options.constantsPerVertex),
      presentThread_(options.presentThread),
      spreadRasterThreads_(options.spreadRasterThreads) {}

GlRenderer::~GlRenderer() {
    presenter_.reset();  // shows what it was handed and lets its textures go
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // A skin's vertex array refers to the index buffer of its mesh, which goes with meshes_, so
    // there is no third object to delete here.
    for (auto& [k, s] : skins_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    // resizeTargets makes two of these, or five with a presenter, and none before the first frame.
    // Slots without a framebuffer are passed over.
    for (Target& t : targets_)
        if (t.fbo) deleteTarget(t);
    if (shown_.fbo) deleteTarget(shown_);
    for (auto& [k, t] : textureTargets_) deleteTarget(t.target);
    // The shader variants are entries of programs_ as well, so this loop deletes them too;
    // variants_ holds just their indices.
    for (Program& p : programs_) glDeleteProgram(p.id);
    GLuint buffers[] = {instanceVbo_, particleVbo_, uiVbo_, shadowVbo_};
    glDeleteBuffers(4, buffers);
    // Shadow targets hold a depth texture and no colour, and were built by drawShadowMap rather
    // than makeTarget.
    for (Target& t : shadows_)
        if (t.fbo) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.depth);
        }
    GLuint vaos[] = {emptyVao_, uiVao_, particleVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &white_);
    GLuint samplers[] = {nearest_, linear_};
    glDeleteSamplers(2, samplers);
}

// Builds a program from two shader bodies, or returns 0 with `error` set and nothing left
// allocated. The bodies must not carry a #version of their own: GLSL wants that line first, and
// the header here supplies it, along with the precision lines that ES needs.
GLuint GlRenderer::compile(const std::string& vertex, const std::string& fragment, std::string& error) {
    const std::string header =
        std::string(gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") +
        (constantsPerVertex_ ? "#define CONSTANTS_PER_VERTEX 1\n" : "");
    auto stage = [&](GLenum type, const std::string& body) -> GLuint {
        const GLuint s = glCreateShader(type);
        const std::string source = header + body;
        const char* text = source.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        // The vertex stage did compile, and no program owns it yet, so it has to be released by
        // hand.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Both shaders are still attached, so this just marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Adds a program for drawing meshes and remembers its body. variant() compiles that body again
// behind a set of defines, and reads an empty meshBody as "has no variants", which is how the
// placeholder stays a single program.
int GlRenderer::addMeshProgram(const std::string& body, const std::string& what) {
    const int p = addProgram(shaders::kMeshVertex, std::string(shaders::kMeshCommon) + body, what);
    if (p >= 0) programs_[std::size_t(p)].meshBody = body;
    return p;
}

// Returns the index of `base` specialised for `key`, compiling it at the first request. Key bits:
// 0-2 pixel light count, 3-10 their types in pairs, 11-12 fog mode, 13 textured, 14-16 vertex
// light count, 17-24 their types, 25 lightmap, 26 normal map, 27 shadow, 28 soft shadow. A spot
// and a point light with fog mode 1 and a texture make 2 + 64 + 2048 + 8192 = 10306. chooseLights
// and drawBatches write this layout, so a change here belongs there too.
int GlRenderer::variant(int base, std::uint32_t key) {
    if (key == 0 || programs_[std::size_t(base)].meshBody.empty()) return base;
    // The base index fills the upper half, so equal keys of two shaders do not meet in the map.
    const std::uint64_t k = (std::uint64_t(std::uint32_t(base)) << 32) | key;
    if (auto it = variants_.find(k); it != variants_.end()) return it->second;
    const int lights = int(key & 7u);
    std::string defines = "#define LIGHT_COUNT " + std::to_string(lights) + "\n";
    for (int i = 0; i < lights; ++i)
        defines += "#define LIGHT_TYPE_" + std::to_string(i) + " " + std::to_string((key >> (3 + 2 * i)) & 3u) + "\n";
    defines += "#define FOG_MODE " + std::to_string((key >> 11) & 3u) + "\n";
    defines += "#define TEXTURED " + std::to_string((key >> 13) & 1u) + "\n";
    const int vertexLights = int((key >> 14) & 7u);
    defines += "#define VERTEX_LIGHT_COUNT " + std::to_string(vertexLights) + "\n";
    for (int i = 0; i < vertexLights; ++i)
        defines +=
            "#define VERTEX_LIGHT_TYPE_" + std::to_string(i) + " " + std::to_string((key >> (17 + 2 * i)) & 3u) + "\n";
    defines += "#define LIGHTMAPPED " + std::to_string((key >> 25) & 1u) + "\n";
    defines += "#define NORMAL_MAPPED " + std::to_string((key >> 26) & 1u) + "\n";
    defines += "#define SHADOWED " + std::to_string((key >> 27) & 1u) + "\n";
    defines += "#define SHADOW_SOFT " + std::to_string((key >> 28) & 1u) + "\n";
    defines += "#define SHADOW_SIZE " + std::to_string(kShadowSize) + ".0\n";
    // Copies, because addProgram appends to programs_ and that may move the entry they come from.
    const std::string body = programs_[std::size_t(base)].meshBody, name = programs_[std::size_t(base)].name;
    int p = addProgram(defines + shaders::kMeshVertex, defines + shaders::kMeshCommon + body, name);
    // The placeholder is stored under this key as well, so a variant that fails is compiled and
    // logged once instead of at each draw.
    if (p < 0) p = placeholderProgram_;
    variants_.emplace(k, p);
    return p;
}

// Picks the lights for a group whose box runs from `lo` to `hi`. It fills the pixel and vertex
// light arrays and their counts as a side effect, and returns the matching key bits. drawBatches
// must upload the arrays before the next call overwrites them.
std::uint32_t GlRenderer::chooseLights(const glm::vec3& lo, const glm::vec3& hi) {
    // The lights that reach the box, spot lights first (the torch), then point lights by
    // distance, then directional ones; at most 8 are looked at.
    struct Candidate {
        int index, kind;  // kind: 0 spot, 1 point, 2 directional
        float distance;
        bool before(const Candidate& o) const { return kind != o.kind ? kind < o.kind : distance < o.distance; }
    };
    Candidate best[8];
    int n = 0;
    for (std::size_t i = 0; i < list_.lights.size(); ++i) {
        const LightItem& l = list_.lights[i];
        Candidate c{int(i), l.type == LightType::Spot ? 0 : l.type == LightType::Directional ? 2 : 1, 0};
        if (c.kind != 2) {
            // Distance from the light to the nearest point of the box, zero when the light is
            // inside. For a box from (0,0,0) to (1,1,1) and a light at (3,1,0) the nearest point
            // is (1,1,0) and the distance 2, so a range of 1.5 does not reach. A group without
            // bounds passes the whole float range, which gives zero for lights anywhere.
            c.distance = glm::length(glm::clamp(l.position, lo, hi) - l.position);
            if (!(c.distance <= l.range)) continue;  // out of reach (NaN too)
        }
        // Insertion into a short sorted list: `at` moves towards the front past the candidates
        // that this one beats.
        int at = n;
        while (at > 0 && c.before(best[at - 1])) --at;
        if (at >= 8) continue;
        // Once eight are held n stays at 8, and the shift below overwrites the last entry: a
        // better light pushes out the worst one.
        if (n < 8) ++n;
        for (int k = n - 1; k > at; --k) best[k] = best[k - 1];
        best[at] = c;
    }
    // Pixel slots for the first spot and point lights; the vertex gets the directional
    // lights and what is left.
    int pixel = 0;
    while (pixel < n && pixel < pixelLights_ && best[pixel].kind != 2) ++pixel;
    std::uint32_t key = std::uint32_t(pixel);
    for (int k = 0; k < pixel; ++k) {
        const LightItem& l = list_.lights[std::size_t(best[k].index)];
        const bool spot = best[k].kind == 0;
        const float cosHalf = std::cos(glm::radians(l.spotAngle) * 0.5f);
        key |= (spot ? 0u : 2u) << (3 + 2 * k);
        // For spots, w is the reciprocal of a quarter of the way from the cone's edge to its axis,
        // measured in cosines. An angle of 60 degrees has cosHalf 0.866 and gives about 29.9. The
        // floor keeps a very narrow cone from dividing by zero; point lights carry 0.
        lightPos_[k] = glm::vec4(l.position, spot ? 1 / std::max(0.25f * (1 - cosHalf), 1e-4f) : 0.0f);
        // The inverse squared range travels in w, 0.01 for a range of 10, with a floor against a
        // zero range.
        lightColor_[k] = glm::vec4(l.color, 1 / std::max(l.range * l.range, 1e-8f));
        lightDir_[k] = glm::vec4(glm::normalize(l.direction), cosHalf);
    }
    lightCount_ = pixel;
    // The shadow bits describe slot 0, so they are set when the shadow light holds that slot.
    // Spots are sorted to the front, which puts the shadow light there unless a closer spot
    // reaches the group.
    if (pixel > 0 && best[0].index == shadowLight_) key |= (1u << 27) | (shadowSoft_ ? 1u << 28 : 0u);
    vertexLightCount_ = 0;
    std::uint32_t vertexKey = 0;
    // Writes one light into the next vertex slot and its type into the key. Once kVertexLights are
    // taken, further lights are dropped, so the order of the two loops below decides which ones
    // count.
    auto toVertex = [this, &vertexKey](const LightItem& l) {
        if (vertexLightCount_ >= kVertexLights) return;
        // The same numbering as for pixel lights, 0 for spot and 2 for point, with 1 for
        // directional, which does not occur among the pixel slots.
        const std::uint32_t type = l.type == LightType::Spot ? 0u : l.type == LightType::Directional ? 1u : 2u;
        vertexKey |= type << (17 + 2 * vertexLightCount_);
        vertexLightPos_[vertexLightCount_] = glm::vec4(l.position, 0);
        vertexLightColor_[vertexLightCount_] = glm::vec4(l.color, l.range);
        vertexLightDir_[vertexLightCount_] =
            glm::vec4(glm::normalize(l.direction), std::cos(glm::radians(l.spotAngle) * 0.5f));
        ++vertexLightCount_;
    };
    // Directional lights go first: they sorted last among the candidates, and would otherwise lose
    // their slots to spots and points left over from the pixel lights.
    for (int k = pixel; k < n; ++k)
        if (best[k].kind == 2) toVertex(list_.lights[std::size_t(best[k].index)]);
    for (int k = pixel; k < n; ++k)
        if (best[k].kind != 2) toVertex(list_.lights[std::size_t(best[k].index)]);
    return key | vertexKey | std::uint32_t(vertexLightCount_) << 14;
}

// Compiles a program, looks up its uniforms and returns its index in programs_, or -1 after
// logging the compiler's message. Callers keep the index rather than a reference, since programs_
// grows as variants are added. The new program is left in use.
int GlRenderer::addProgram(const std::string& vertex, const std::string& fragment, const std::string& what) {
    std::string error;
    const GLuint id = compile(vertex, fragment, error);
    if (!id) {
        // Trim the compiler's trailing newlines: one log line.
        while (!error.empty() && (error.back() == '\n' || error.back() == '\0')) error.pop_back();
        log_.error("shader \"" + what + "\" does not compile (" + error + "); it draws as the placeholder");
        return -1;
    }
    Program p;
    p.id = id;
    p.name = what;
    // A name the shader does not use gives -1, and GL ignores a glUniform call to location -1.
    // That lets one Program struct serve shaders with quite different uniforms.
    auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
    p.viewProj = loc("uViewProj");
    p.color = loc("uColor");
    p.tex = loc("uTex");
    p.texST = loc("uTexST");
    p.emission = loc("uEmission");
    p.ambient = loc("uAmbient");
    p.lightPos = loc("uLightPos");
    p.lightColor = loc("uLightColor");
    p.lightDir = loc("uLightDir");
    p.vertexLightPos = loc("uVertexLightPos");
    p.vertexLightColor = loc("uVertexLightColor");
    p.vertexLightDir = loc("uVertexLightDir");
    p.fogColor = loc("uFogColor");
    p.fog = loc("uFog");
    p.cameraPos = loc("uCameraPos");
    p.time = loc("uTime");
    p.scene = loc("uScene");
    p.depth = loc("uDepth");
    p.params = loc("uParams");
    p.screen = loc("uScreen");
    p.camRight = loc("uCamRight");
    p.camUp = loc("uCamUp");
    p.lightmapST = loc("uLightmapST");
    p.shadowMatrix = loc("uShadowMatrix");
    // Sampler units are fixed here once and stay with the program: 0 the main texture, 1 the scene
    // colour, 2 the scene depth, 3 the lightmap, 4 the normal map, 5 the shadow map. The drawing
    // code binds its textures to the same numbers.
    glUseProgram(id);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
    if (p.scene >= 0) glUniform1i(p.scene, 1);
    if (p.depth >= 0) glUniform1i(p.depth, 2);
    if (const GLint l = loc("uLightmap"); l >= 0) glUniform1i(l, 3);
    if (const GLint l = loc("uBumpMap"); l >= 0) glUniform1i(l, 4);
    if (const GLint l = loc("uShadowMap"); l >= 0) glUniform1i(l, 5);
    programs_.push_back(p);
    return int(programs_.size()) - 1;
}

bool GlRenderer::init(std::string& error) {
    // epoxy gives ten times the major version plus the minor one, so 3.3 is 33; the message below
    // takes the two apart again.
    const int version = epoxy_gl_version();
    if (gles_ ? version < 30 : version < 33) {
        error = std::string("OpenGL ") + (gles_ ? "ES 3.0" : "3.3") + " is needed, the context has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page's WebGL names itself only ("WebKit WebGL"); the device behind it (SwiftShader
    // in a headless browser) is what the debug extension names.
    char* unmasked = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT({
        var gl = GL.currentContext && GL.currentContext.GLctx;
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : (gl ? gl.getParameter(gl.RENDERER) : "");
        var size = lengthBytesUTF8(name) + 1;
        var text = _malloc(size);
        stringToUTF8(name, text, size);
        return text;
    })));
    const std::string renderer = unmasked ? unmasked : "";
    // The script allocated the text with _malloc. It is freed now that `renderer` holds its own
    // copy.
    std::free(unmasked);
#else
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
#endif
    // Decided from the driver's name, this flag sets several defaults: the render scale, the
    // number of pixel lights, the mip filter, constantsPerVertex_ and whether frames are presented
    // from a thread.
    software_ = contains(renderer, "llvmpipe") || contains(renderer, "softpipe") || contains(renderer, "swiftshader") ||
                contains(renderer, "software");
    // A negative option means "choose by renderer". compile() tests the value as a truth value, so
    // it must be settled before the first program below.
    constantsPerVertex_ = constantsPerVertex_ < 0 ? software_ : constantsPerVertex_ > 0;
    if (software_ && spreadRasterThreads_) {
        const int bound = spreadRasterThreads();
        if (bound > 0)
            log_.info("render: the software rasteriser's " + std::to_string(bound) +
                      " threads bound one to a processor");
    }
    using namespace shaders;
    const std::string mesh = std::string(kMeshCommon);
    // Added without a mesh body, so variant() hands it back unchanged for any key. Custom shaders
    // and variants that fail to compile are drawn with it.
    placeholderProgram_ = addProgram(kMeshVertex, mesh + kPlaceholderMain, "placeholder");
    litProgram_ = addMeshProgram(kLitMain, "Standard");
    unlitProgram_ = addMeshProgram(kUnlitMain, "Unlit");
    highlightProgram_ = addMeshProgram(kHighlightMain, "Highlight");
    particleProgram_ = addProgram(kParticleVertex, kParticleFragment, "Particles");
    fadeProgram_ = addProgram(kPassVertex, std::string(kPassCommon) + kFadeMain, "FullScreen");
    distortProgram_ = addProgram(kPassVertex, std::string(kPassCommon) + kDistortMain, "ScreenDistortion");
    for (int level = 0; level < 3; ++level)
        postPrograms_[level] = addProgram(
            kPassVertex, "#define POST_LEVEL " + std::to_string(level) + "\n" + kPassCommon + kPostMain, "PostEffects");
    // The index of this program is also a border: the sort in drawCamera and groupEnd take a
    // style's program above uiProgram_ for a custom shader. The built-in mesh programs therefore
    // have to be added before it.
    uiProgram_ = addProgram(kUiVertex, kUiFragment, "UI");
    copyProgram_ = addProgram(kCopyVertex, kCopyFragment, "copy");
    shadowProgram_ = addProgram(kShadowVertex, kShadowFragment, "shadow map");
    // A custom shader that fails falls back to the placeholder, but a built-in one that fails
    // stops init. addProgram has already logged which one and why.
    for (int p : {placeholderProgram_, litProgram_, unlitProgram_, highlightProgram_, particleProgram_, fadeProgram_,
                  distortProgram_, uiProgram_, copyProgram_, postPrograms_[0], postPrograms_[1], postPrograms_[2],
                  shadowProgram_})
        if (p < 0) {
            error = "the built-in shaders do not compile";
            return false;
        }
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &particleVbo_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &shadowVbo_);
    glGenVertexArrays(1, &emptyVao_);
    uiVao_ = uiVertexArray(uiVbo_);
    // One white texel, which leaves a colour unchanged when multiplied with it. textureOf returns
    // it for a missing or unusable picture, and callers compare against white_ to tell that there
    // is no real texture.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    quad_ = makePrimitive(PrimitiveType::Quad);
    // Zero here and -1 below ask for the defaults, which depend on software_, so both calls come
    // after the renderer's name has been examined.
    setRenderScale(0);
    setPixelLightCount(-1);
    // Frame targets in BGRA where the context has it (desktop OpenGL; OpenGL ES with its
    // extension): the window's own order, which a software rasteriser copies fastest.
    if (!gles_ || epoxy_has_gl_extension("GL_EXT_texture_format_BGRA8888")) {
        // The ES extension wants the BGRA name as the internal format too, while desktop GL keeps
        // GL_RGBA inside and takes BGRA for the transfer. makeTarget goes back to RGBA8 if such a
        // target turns out incomplete.
        colorInternal_ = gles_ ? GLint(GL_BGRA_EXT) : GLint(GL_RGBA);
        colorFormat_ = gles_ ? GLenum(GL_BGRA_EXT) : GLenum(GL_BGRA);
    }
    // A sampler object overrides the filter and wrap settings of the texture on its unit, so a
    // copy can choose sharp or smooth scaling without touching the texture itself.
    glGenSamplers(1, &nearest_);
    glGenSamplers(1, &linear_);
    for (GLuint s : {nearest_, linear_}) {
        const GLint filter = s == nearest_ ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    std::string fontError;
    fontOk_ = atlas_.open(kFont, fontError);
    if (!fontOk_) log_.error("text: " + fontError + "; texts are not drawn");
    // A negative option starts the presenting thread just for a software rasteriser, zero keeps it
    // off, and a positive value asks for it. If it cannot start, init still succeeds and frames
    // are shown from this thread.
    if (presentThread_ < 0 ? software_ : presentThread_ > 0) {
        // The presenting thread sets its UI program's screen size itself: a program of its own.
        const int ui = addProgram(kUiVertex, kUiFragment, "UI (shown)");
        std::string why = "its UI shader does not compile";
        if (ui >= 0) {
            const Program& p = programs_[std::size_t(ui)];
            presenter_ = GlPresenter::start(
                window_, {programs_[std::size_t(copyProgram_)].id, p.id, p.screen, nearest_, linear_}, why);
        }
        if (!presenter_) log_.info("window: frames are shown from the game's thread (" + why + ")");
    }
    // Built-in shader names, lowercase matching as materials name them.
    return true;
}

// Finds the base program and blend mode for a material. A null material draws as the placeholder.
// The answer is cached under the shader's name, so the content folder is looked at once per name,
// and a file added later under a known name is not noticed.
Style GlRenderer::styleOf(const Material* m) {
    if (!m) return {placeholderProgram_, false, false};
    auto it = styles_.find(m->shader);
    if (it == styles_.end()) {
        Style s{litProgram_, false, false};
        std::string source;
        const auto file = contentDir_ / "shaders" / (m->shader + ".frag");
        std::error_code ec;
        // A file in the content folder comes before the built-in names, so it can replace what a
        // name such as "unlit" would otherwise select.
        if (!contentDir_.empty() && std::filesystem::is_regular_file(file, ec)) {
            if (const ReadResult r = readText(file, source); !r.ok()) {
                log_.error("shader \"" + m->shader + "\": " + readFault(file, r) + "; it draws as the placeholder");
                s.program = placeholderProgram_;
            } else {
                const int p = addMeshProgram(source, m->shader);
                s.program = p < 0 ? placeholderProgram_ : p;
            }
            s.blend = contains(m->shader, "transparent") || contains(m->shader, "fade");
        } else if (contains(m->shader, "highlight") || contains(m->shader, "outline")) {
            // Blended and additive. This test precedes the one for "unlit", so a name containing
            // both words draws as a highlight.
            s = {highlightProgram_, true, true};
        } else if (contains(m->shader, "unlit")) {
            s.program = unlitProgram_;
            s.blend = contains(m->shader, "transparent");
        } else {
            s.blend = contains(m->shader, "transparent") || contains(m->shader, "fade");
        }
        it = styles_.emplace(m->shader, s).first;
    }
    Style s = it->second;
    // The colour belongs to the material and not to the shader name, so it is applied to the copy
    // after the cache. An alpha of 0.5 makes an opaque shader blend for this material, and others
    // sharing the shader stay as they are.
    if (s.program != placeholderProgram_ && m->color.a < 0.999f) s.blend = true;
    return s;
}

// Zero, a negative number and NaN all select the default, which is why the test reads "not greater
// than zero". Other values are held between 0.25 and 1, so 2 becomes 1. The targets take the new
// size at the next renderFrame.
void GlRenderer::setRenderScale(float scale) {
    // A processor drawing every pixel pays for each one: such contexts draw the 3D view
    // at half the screen's width and height unless asked otherwise.
    if (!(scale > 0)) scale = software_ ? kSoftwareScale : 1.0f;
    scale_ = std::clamp(scale, 0.25f, 1.0f);
}

// Unlike the render scale, zero is a real request here: no pixel lights, with the vertex slots
// taking what they can. A negative count selects the default, and larger counts stop at
// kPixelLights.
void GlRenderer::setPixelLightCount(int count) {
    // Each pixel light is a large part of a pixel's cost on a processor: two there (the
    // torch and the nearest lamp), all four slots on a graphics chip.
    if (count < 0) count = software_ ? kSoftwarePixelLights : kPixelLights;
    pixelLights_ = std::clamp(count, 0, kPixelLights);
}

// Creates a target or gives an existing one new storage under the same GL names, so its
// attachments and whoever holds its ids stay valid. Its contents are undefined afterwards. `depth`
// counts at creation; a later call follows what the target already has. The target's framebuffer
// is left bound.
void GlRenderer::makeTarget(Target& t, int width, int height, bool depth) {
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        if (depth) glGenTextures(1, &t.depth);
    }
    auto image = [width, height](GLuint id, GLint internal, GLenum format, GLenum type, GLint filter) {
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    image(t.color, colorInternal_, colorFormat_, GL_UNSIGNED_BYTE, GL_LINEAR);
    if (t.depth) image(t.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (t.depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    if (colorInternal_ != GL_RGBA8 && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // A context that names BGRA but cannot draw into it: RGBA from now on.
        colorInternal_ = GL_RGBA8;
        colorFormat_ = GL_RGBA;
        // The texture keeps its name, so the attachment made above still holds and just the
        // storage is replaced. Targets made from here on start with RGBA8.
        image(t.color, colorInternal_, colorFormat_, GL_UNSIGNED_BYTE, GL_LINEAR);
    }
    t.width = width;
    t.height = height;
}

// Resetting the struct clears the names and the size, so a later makeTarget creates the target
// afresh instead of reusing deleted names.
void GlRenderer::deleteTarget(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    t = {};
}

// Does nothing while the size is unchanged, which is the usual case as it runs once per frame.
void GlRenderer::resizeTargets(int width, int height) {
    if (width == width_ && height == height_) return;
    if (presenter_) presenter_->idle();  // the views it may still read are made again
    width_ = width;
    height_ = height;
    held_ = handed_[0] = handed_[1] = -1;  // nothing of the old size is shown again
    // Three more while frames are presented: the view held for the next frame to hand
    // over, the one handed over and waiting, the one being shown.
    for (int i = 0; i < (presenter_ ? 5 : 2); ++i) makeTarget(targets_[i], width, height);
}

// Finds a target that is neither `besides` nor in the presenter's hands. At most four indices are
// ruled out, so with five targets the search ends by index 4. Without a presenter the three others
// are -1, and one of the two targets is free.
int GlRenderer::freeTarget(int besides) const {
    int i = 0;
    while (i == besides || i == held_ || i == handed_[0] || i == handed_[1]) ++i;
    return i;
}

// Returns the target behind a render texture, making it at first use or when the texture's size
// has changed. The entry shares ownership, so the address used as its key cannot be reused by
// another texture while the entry exists.
GlRenderer::Target& GlRenderer::targetOf(const std::shared_ptr<Texture>& texture) {
    TextureTarget& t = textureTargets_[texture.get()];
    if (!t.owner) t.owner = texture;
    if (t.target.width != texture->width || t.target.height != texture->height) {
        // makeTarget leaves its own framebuffer bound, so the current one is saved here together
        // with the viewport and put back below.
        GLint framebuffer = 0, viewport[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        makeTarget(t.target, texture->width, texture->height);
        // A render texture no camera has drawn yet shows black.
        glClearColor(0, 0, 0, 1);
        // A clear obeys the depth mask and the scissor box, so both are set to let it cover the
        // whole texture.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, texture->width, texture->height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Made while drawing (a material met it first): the frame's target comes back.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    return t.target;
}

// Makes a mipmapped texture and caches it under `key`. The stored owner keeps the source alive, so
// its address stays a unique key until evict drops the entry. The texture is left bound to the
// active unit, which is why viewOf has to finish its lookups before bindMaterial binds anything.
GLuint GlRenderer::upload(const void* key, std::shared_ptr<const void> owner, int w, int h, const std::uint8_t* rgba,
                          bool repeat) {
    GpuTexture t;
    t.owner = std::move(owner);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    // A software rasteriser samples one mip level (a second costs it per pixel); a
    // graphics chip blends two for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    textures_[key] = t;
    return t.id;
}

GLuint GlRenderer::textureOf(const std::shared_ptr<Texture>& t) {
    if (t && t->renderTarget) {
        // A camera never samples the texture it is drawing into (no feedback loop).
        if (t.get() == drawingInto_) return white_;
        return targetOf(t).color;
    }
    // The pixel buffer must hold four bytes per pixel, 65536 for a 128 by 128 picture. Anything
    // shorter gives white rather than letting the upload read past its end.
    if (!t || t->width <= 0 || t->height <= 0 || t->pixels.size() < std::size_t(t->width * t->height * 4))
        return white_;
    // The first upload stands: a texture already in the cache is returned without looking at its
    // pixels again.
    if (auto it = textures_.find(t.get()); it != textures_.end()) return it->second.id;
    return upload(t.get(), t, t->width, t->height, t->pixels.data(), true);
}

// Works as for textures, except that the edges clamp: repeating would let the opposite border of
// the picture bleed in when it is filtered.
GLuint GlRenderer::textureOf(const std::shared_ptr<Sprite>& s) {
    if (!s || s->width <= 0 || s->height <= 0 || s->pixels.size() < std::size_t(s->width * s->height * 4))
        return white_;
    if (auto it = textures_.find(s.get()); it != textures_.end()) return it->second.id;
    return upload(s.get(), s, s->width, s->height, s->pixels.data(), false);
}

// A plain lookup that uploads nothing; null means the mesh is not on the GPU yet.
GpuMesh* GlRenderer::builtin(const Mesh* mesh) {
    auto it = meshes_.find(mesh);
    return it == meshes_.end() ? nullptr : &it->second;
}

GpuMesh* GlRenderer::meshFor(const DrawItem& item, const Mesh* mesh) {
    const Mesh* key = item.sprite ? quad_.get() : mesh;
    if (GpuMesh* m = builtin(key)) return m;
    // An upload needs shared ownership, but the item carries a bare pointer. The owner is found
    // again through whatever supplied the mesh, and the `coarser` chain is then followed, because
    // drawCamera may have picked a reduced level. If the chain does not lead to this mesh the
    // result is null and the callers skip the draw.
    std::shared_ptr<const Mesh> owner;
    if (item.sprite)
        owner = quad_;
    else if (item.batch)
        owner = *item.batch;
    else if (auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(item.renderer))
        owner = skinned->sharedMesh;
    else if (const MeshFilter* f = item.renderer->gameObject().getComponent<MeshFilter>())
        owner = f->mesh;
    while (owner && owner.get() != key) owner = owner->coarser;
    if (!owner) return nullptr;
    return uploadMesh(owner);
}

GpuMesh* GlRenderer::uploadMesh(const std::shared_ptr<const Mesh>& owner) {
    const Mesh& m = *owner;
    // Tangents that come with the mesh win when there is one per vertex; otherwise they are worked
    // out from the uvs.
    const std::vector<glm::vec4> tangents = m.tangents.size() == m.vertices.size() ? m.tangents : computeTangents(m);
    std::vector<float> v(m.vertices.size() * kVertexFloats);
    for (std::size_t i = 0; i < m.vertices.size(); ++i)
        putVertex(&v[i * kVertexFloats], m, i, m.vertices[i], i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0),
                  tangents[i]);
    std::vector<GLuint> idx(m.triangles.begin(), m.triangles.end());
    GpuMesh g;
    g.owner = owner;
    g.count = GLsizei(idx.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    // The vertex array records the attribute pointers and the index buffer bound while it is
    // current. Hence both buffers are bound inside this stretch, and the array is released before
    // other code binds an index buffer.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    meshAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &(meshes_[owner.get()] = std::move(g));
}

// Skins on the processor: positions, normals and tangents are moved to world space and sent to the
// skin's own buffer. The model matrix is already part of the result, so drawCamera and
// drawShadowMap give skinned items an identity instance matrix.
void GlRenderer::poseSkin(GpuSkin& skin, const Mesh& m, const DrawItem& item) {
    const auto& bones = item.skin->bones;
    skin.pose.resize(m.bindposes.size());
    const glm::mat4 own = item.model;
    for (std::size_t b = 0; b < skin.pose.size(); ++b) {
        // A bone that is missing or gone is replaced by the renderer's own matrix, so the vertices
        // it moves stay with the object.
        const GameObject* bone = b < bones.size() ? bones[b].get() : nullptr;
        skin.pose[b] = (bone ? bone->transform().localToWorldMatrix() : own) * m.bindposes[b];
    }
    // Kept between frames, as they depend on the mesh alone; vaoFor clears them when the skin
    // changes its mesh.
    if (skin.tangents.size() != m.vertices.size())
        skin.tangents = m.tangents.size() == m.vertices.size() ? m.tangents : computeTangents(m);
    skin.vertices.resize(m.vertices.size() * kVertexFloats);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        glm::mat4 s(0);
        float total = 0;
        if (i < m.boneIndices.size() && i < m.boneWeights.size())
            for (int k = 0; k < 4; ++k) {
                const float w = m.boneWeights[i][k];
                if (w <= 0) continue;
                s += skin.pose[std::size_t(m.boneIndices[i][k])] * w;
                total += w;
            }
        // A vertex without weights follows the renderer like an unskinned one. Weights that do not
        // add up to 1 are scaled: 0.5 and 0.25 sum to 0.75, and dividing by that keeps the vertex
        // from shrinking towards the origin.
        if (total <= 0)
            s = own;
        else if (std::abs(total - 1) > 1e-4f)
            s /= total;
        const glm::vec3 p(s * glm::vec4(m.vertices[i], 1));
        const glm::vec3 n = glm::mat3(s) * (i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0));
        const glm::vec4 t = skin.tangents[i];
        putVertex(&skin.vertices[i * kVertexFloats], m, i, p, n, glm::vec4(glm::mat3(s) * glm::vec3(t), t.w));
    }
    // Replacing the whole storage lets the driver supply new memory instead of waiting for draws
    // that still read the old vertices, for instance the shadow map's.
    glBindBuffer(GL_ARRAY_BUFFER, skin.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.vertices.size() * sizeof(float)), skin.vertices.data(),
                 GL_STREAM_DRAW);
}

// Returns the vertex array to draw an item with. For a skinned item it also computes the pose, so
// this call changes the array buffer and vertex array bindings; the instance buffer has to be
// bound after it.
GLuint GlRenderer::vaoFor(const DrawItem& item, GpuMesh& mesh) {
    if (!item.skin) return mesh.vao;
    GpuSkin& skin = skins_[item.renderer];
    // The entry is keyed by the renderer's address. A dead owner means that the address now
    // belongs to another renderer, and a different mesh means another index buffer and other
    // tangents; in both cases the setup is done again on the same GL objects.
    if (!skin.vao || !skin.owner.alive() || skin.mesh != item.mesh) {
        if (!skin.vao) {
            glGenVertexArrays(1, &skin.vao);
            glGenBuffers(1, &skin.vbo);
        }
        skin.owner = Handle<Component>(const_cast<Renderer*>(item.renderer));
        skin.mesh = item.mesh;
        skin.tangents.clear();
        glBindVertexArray(skin.vao);
        glBindBuffer(GL_ARRAY_BUFFER, skin.vbo);
        meshAttributes();
        // The indices are shared with the mesh; skinning changes vertices and not triangles.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBindVertexArray(0);
    }
    poseSkin(skin, *item.mesh, item);
    return skin.vao;
}

// Collects what a draw needs from its material, uploading textures as necessary. Uploads bind
// textures on the active unit, so this runs before bindMaterial. A zero lightmap or normal map
// means there is none, and drawBatches then leaves that part out of the shader variant.
GlRenderer::MaterialView GlRenderer::viewOf(const DrawItem& item) {
    MaterialView v;
    if (item.sprite) {
        v.color = item.tint * (item.material ? item.material->color : glm::vec4(1));
        if (auto* r = dynamic_cast<const SpriteRenderer*>(item.renderer)) v.texture = textureOf(r->sprite);
        return v;
    }
    if (const Material* m = item.material) {
        v.color = m->color;
        v.texST = {m->mainTextureScale, m->mainTextureOffset};
        v.emission = glm::vec3(m->getColor("_EmissionColor"));
        v.texture = textureOf(m->mainTexture);
        v.flipped = m->mainTexture && m->mainTexture->renderTarget;
        if (quality_ != GraphicsQuality::Low)
            if (auto it = m->textures.find("_BumpMap");
                it != m->textures.end() && it->second && !it->second->renderTarget) {
                const GLuint t = textureOf(it->second);
                // White stands for an unusable picture and is no normal map, so the field stays
                // zero and the cheaper variant is chosen. The lightmap below is treated the same
                // way.
                if (t != white_) v.normalMap = t;
            }
    }
    if (item.lightmap) {
        const GLuint t = textureOf(*item.lightmap);
        if (t != white_ && !(*item.lightmap)->renderTarget) {
            v.lightmap = t;
            v.lightmapST = item.lightmapST;
        }
    }
    if (!v.texture) v.texture = white_;
    return v;
}

void GlRenderer::bindMaterial(Program& p, const MaterialView& m) {
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    // The shaders turn pictures (rows from the top) upright; a render texture's rows
    // already run from the bottom, so its scale and offset turn it back.
    const glm::vec4 st = m.flipped ? glm::vec4(m.texST.x, -m.texST.y, m.texST.z, 1 - m.texST.w) : m.texST;
    // For a render texture the row is read from the other end: with scale 1 and offset 0 the pair
    // becomes -1 and 1, so v = 0.25 reads 0.75.
    glUniform4fv(p.texST, 1, glm::value_ptr(st));
    glUniform3fv(p.emission, 1, glm::value_ptr(m.emission));
    if (m.lightmap) {
        glUniform4fv(p.lightmapST, 1, glm::value_ptr(m.lightmapST));
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, m.lightmap);
    }
    if (m.normalMap) {
        glActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, m.normalMap);
    }
    // Unit 0 comes last so that it is the active one afterwards; upload() and makeTarget bind on
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.texture ? m.texture : white_);
}

// Draws one frame. The order matters: sizes and a free target first, then gathering, then the
// shadow map whose light the cameras look up, then render textures, then the screen. keepFrames_
// and the presenter decide at the end how the image reaches the window.
void GlRenderer::renderFrame(World& world) {
    ++frame_;
    stats_ = {};
    const Screen* screen = world.service<Screen>();
    const int w = screen ? screen->width() : 1280, h = screen ? screen->height() : 720;
    // The 3D view's own size; the UI and the window keep the screen's.
    const int sw = scale_ >= 1 ? w : std::max(1, int(std::lround(float(w) * scale_)));
    // At a scale of 0.5 a 1280 by 720 screen is drawn at 640 by 360. The lower bound of one pixel
    // keeps a tiny window from asking for an empty target.
    const int sh = scale_ >= 1 ? h : std::max(1, int(std::lround(float(h) * scale_)));
    resizeTargets(sw, sh);
    time_ = float(world.time().time());
    // Skips the targets that the presenter holds or may still be reading.
    current_ = freeTarget(-1);
    if (presenter_) presenter_->reclaim(frameTarget().color);
    bool retired = atlas_.hasRetired();
    for (const auto& [key, f] : fontAtlases_) retired = retired || (f.atlas && f.atlas->hasRetired());
    if (retired) {
        // Full glyph pages of the last frame: whatever drew from them has been drawn.
        if (presenter_) presenter_->idle();
        atlas_.dropRetired();
        for (auto& [key, f] : fontAtlases_)
            if (f.atlas) f.atlas->dropRetired();
    }
    bool cleared = false;
    Render* render = world.service<Render>();
    post_ = nullptr;
    glitching_ = false;
    // readPixels succeeds only if the last frame was kept, so the setting is remembered as it was
    // for this frame.
    kept_ = keepFrames_;
    windowTarget_.width = w;
    windowTarget_.height = h;
    if (render) {
        list_.gather(*render);
        quality_ = render->settings().quality;
        // Sets shadowLight_, which chooseLights and drawBatches read for the cameras that follow,
        // and needs the lights and draws gathered just above.
        drawShadowMap(render->settings());
        // Render textures first: the screen's cameras may show them.
        for (auto& [key, t] : textureTargets_) t.drawn = false;
        render->forEachCamera([&](Camera& camera) {
            const std::shared_ptr<Texture>& texture = camera.targetTexture;
            if (!texture || !texture->renderTarget) return;
            Target& target = targetOf(texture);
            TextureTarget& t = textureTargets_[texture.get()];
            // While this is set, textureOf returns white for the texture being drawn. The first
            // camera of a texture in this frame clears its colour and later ones draw over it.
            // Full-screen passes are left out, as they work on the screen-sized targets.
            drawingInto_ = texture.get();
            drawCamera(*render, camera, !t.drawn, target, false);
            drawingInto_ = nullptr;
            t.drawn = true;
            ++stats_.cameras;
        });
        render->forEachCamera([&](Camera& camera) {
            // Cameras looking into a render texture were drawn by the loop above.
            if (camera.targetTexture && camera.targetTexture->renderTarget) return;
            // A first camera covering the whole screen clears it itself.
            const bool whole = camera.rect == glm::vec4(0, 0, 1, 1);
            if (!cleared && !whole) clearFrame(sw, sh);
            drawCamera(*render, camera, !cleared, frameTarget(), true);
            cleared = true;
            ++stats_.cameras;
        });
    }
    if (!cleared)
        clearFrame(sw, sh);
    else if (post_)
        postPass(*render);
    // The view to the screen (scaled up when drawn smaller), the UI over it, and a kept
    // frame on to the window. Drawn copies rather than framebuffer blits: a software
    // rasteriser takes a drawn rectangle into a target without depth on its fast path.
    if (presenter_ && !keepFrames_) {
        // The presenting thread copies the view and draws the UI: the view is last frame's,
        // finished by now (this frame's is still being rasterised, and copying it here
        // would wait for that); the UI is this frame's, as triangles.
        GlPresenter::Frame& f = presenter_->staging();
        // Right after a change of size, or after a kept frame, no earlier view is held, and this
        // frame's own is handed over instead.
        const Target& view = held_ >= 0 ? targets_[held_] : frameTarget();
        f.view = view.color;
        f.nearest = wholeMultiple(view, w, h);
        f.width = w;
        f.height = h;
        // Points drawUi at the staged frame for the length of this call.
        recording_ = &f;
        drawUi(world);
        recording_ = nullptr;
        presenter_->show();
        // The hand-over moves on by one: the previous view becomes the one before, the held view
        // becomes the one handed over, and this frame's is held for next time. Without passes the
        // first four frames draw into targets 0, 1, 2 and 3; by the fifth, target 0 has left all
        // three places and is taken again.
        handed_[1] = handed_[0];
        handed_[0] = held_;
        held_ = current_;
    } else {
        // A kept frame is composed in shown_, where readPixels can find it later, and then shown.
        // Otherwise the view and the UI go straight to the window.
        Target& out = keepFrames_ ? shown_ : windowTarget_;
        if (presenter_) presenter_->reclaim(shown_.color);
        if (&out == &shown_ && (shown_.width != w || shown_.height != h)) makeTarget(shown_, w, h, false);
        ui_ = &out;
        copy(frameTarget(), out);
        drawUi(world);
        if (presenter_) {
            // A kept frame, shown as it is.
            GlPresenter::Frame& f = presenter_->staging();
            f.view = shown_.color;
            f.nearest = true;
            f.width = w;
            f.height = h;
            presenter_->show();
            // The views still held are older than the frame just shown. Forgetting them makes the
            // next presented frame start from its own view instead of stepping back.
            held_ = handed_[0] = handed_[1] = -1;
        } else if (&out == &shown_) {
            copy(shown_, windowTarget_);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frame_ % 600 == 0) {
        if (presenter_) presenter_->idle();  // frames handed over may name what goes
        evict();
    }
}

// True when the picture grows by the same whole factor both ways, so nearest sampling repeats
// pixels evenly. 640 by 360 to 1280 by 720 is a factor of 2; 1280 by 720 to 1920 by 1080 is not
// whole and is smoothed. Equal sizes count as a factor of 1. `from` must not be empty.
bool GlRenderer::wholeMultiple(const Target& from, int width, int height) {
    return width % from.width == 0 && height % from.height == 0 && width / from.width == height / from.height;
}

void GlRenderer::copy(const Target& from, const Target& to) {
    glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
    glViewport(0, 0, to.width, to.height);
    // Not counted: stats count what the scene draws.
    drawCopy(programs_[std::size_t(copyProgram_)].id, from.color,
             wholeMultiple(from, to.width, to.height) ? nearest_ : linear_, emptyVao_);
}

void GlRenderer::clearFrame(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget().fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Puts the program in use and sends the camera's values once per pass. Uniforms stay with a
// program, so a second group with the same variant need not send them again. Returns true on the
// first use in a pass, which tells the caller to add its own per-pass values. drawCamera starts a
// pass by raising pass_.
bool GlRenderer::setCameraUniforms(Program& p, const glm::mat4& viewProj, const glm::vec3& eye, const glm::mat4& view) {
    glUseProgram(p.id);
    if (p.configured == pass_) return false;
    p.configured = pass_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(eye));
    glUniform1f(p.time, time_);
    (void)view;
    return true;
}

// Draws the scene as one camera sees it into `target`. `first` clears the colour to the
// background, otherwise the camera draws over what is there. `passes` runs the camera's
// full-screen components afterwards, which works for the screen's targets alone since runPasses
// reads targets_[current_].
void GlRenderer::drawCamera(Render& render, Camera& camera, bool first, Target& target, bool passes) {
    ++pass_;
    const RenderSettings& rs = render.settings();
    const int w = target.width, h = target.height;
    // The rectangle is in fractions of the target: (0.5, 0, 0.5, 1) on 1280 by 720 starts at x =
    // 640 and is 640 by 720 in size. At least one pixel is kept each way.
    const int vx = int(camera.rect.x * float(w)), vy = int(camera.rect.y * float(h));
    const int vw = std::max(1, int(camera.rect.z * float(w))), vh = std::max(1, int(camera.rect.w * float(h)));
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(vx, vy, vw, vh);
    const bool whole = vx <= 0 && vy <= 0 && vx + vw >= w && vy + vh >= h;
    // A clear ignores the viewport, so without the scissor a camera covering part of the target
    // would wipe the rest.
    if (!whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    }
    glDepthMask(GL_TRUE);
    if (first) {
        const glm::vec4 bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 projection = camera.projectionMatrix();
    const glm::mat4 viewProj = projection * view;
    const glm::vec3 eye = camera.transform().position();
    const glm::vec3 forward = camera.transform().forward();
    // The view's six planes (left, right, bottom, top, near, far), pointing inwards.
    glm::vec4 planes[6];
    // Once transposed, t[i] is row i of the matrix. A point is inside the view when its clip x, y
    // and z lie between -w and w, so the sum and the difference of row 3 with rows 0 to 2 give the
    // six planes. They are not normalised, which the test below allows because both its sides
    // scale alike.
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = t[3] + t[i];
        planes[2 * i + 1] = t[3] - t[i];
    }
    auto visible = [&planes](const DrawItem& d) {
        if (!d.bounded) return true;
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            // Compares the centre's distance with the box's reach along the plane's normal, so a
            // box goes when it lies wholly behind one plane. For the plane x >= 0 and an extent of
            // 2, a centre at -3 is dropped and one at -1 stays.
            if (glm::dot(n, d.center) + p.w < -glm::dot(d.extents, glm::abs(n))) return false;
        }
        return true;
    };

    batches_.clear();
    for (const DrawItem& d : list_.draws) {
        if (!((camera.cullingMask >> d.layer) & 1)) continue;
        if (!visible(d)) {
            ++stats_.culled;
            continue;
        }
        Style s = d.sprite                        ? Style{unlitProgram_, true, false}
                  : d.mesh && d.mesh->placeholder ? Style{placeholderProgram_, false, false}
                                                  : styleOf(d.material);
        // What tells two draws of one program apart, for the sort and for groupEnd: three texture
        // addresses, eleven numbers from the material and, from index 11, the four of the
        // lightmap's scale and offset.
        Look look;
        if (const Material* m = d.material) {
            look.texture = m->mainTexture.get();
            if (auto it = m->textures.find("_BumpMap"); it != m->textures.end()) look.normalMap = it->second.get();
            const glm::vec3 e(m->getColor("_EmissionColor"));
            const float v[11] = {m->color.r,
                                 m->color.g,
                                 m->color.b,
                                 m->color.a,
                                 m->mainTextureScale.x,
                                 m->mainTextureScale.y,
                                 m->mainTextureOffset.x,
                                 m->mainTextureOffset.y,
                                 e.r,
                                 e.g,
                                 e.b};
            std::copy(std::begin(v), std::end(v), look.values);
        }
        if (d.lightmap) {
            look.lightmap = d.lightmap->get();
            std::copy_n(&d.lightmapST.x, 4, look.values + 11);
        }
        // Depth of the centre along the view direction, negative behind the camera; the sort uses
        // it as its distance.
        const float distance = glm::dot(d.center - eye, forward);
        const Mesh* mesh = d.mesh;
        // Skinned items keep their full mesh, because vaoFor poses item.mesh and the indices have
        // to belong to the same mesh.
        if (mesh && mesh->coarser && d.bounded && !d.skin && !d.sprite) {
            // The bounds' height on the screen, in pixels.
            const float across = 2 * glm::length(d.extents) * projection[1][1] * 0.5f * float(vh);
            // A perspective projection has 0 in this corner and an orthographic one has 1, where
            // size does not depend on distance. With extents of length 1, a 60 degree view 720
            // pixels high and a distance of 10, the height is about 1.73 * 720 / 10 = 125 pixels.
            // The floor on the distance covers centres at or behind the eye.
            mesh = meshForSize(mesh, projection[3][3] != 0 ? across : across / std::max(distance, 1e-3f));
        }
        // Depth of the box's closest corner, by which drawBatches orders opaque groups. Items
        // without bounds get the lowest value and so come first.
        const float nearest =
            d.bounded ? distance - glm::dot(d.extents, glm::abs(forward)) : -std::numeric_limits<float>::max();
        batches_.push_back({&d, mesh, s, distance, nearest, look});
    }
    // Opaque first, grouped so that one call draws every renderer of a mesh and
    // material; then blended ones from far to near.
    std::sort(batches_.begin(), batches_.end(), [this](const Batch& a, const Batch& b) {
        if (a.style.blend != b.style.blend) return !a.style.blend;
        if (a.style.blend) return a.distance > b.distance;
        // From here on the keys are those that groupEnd compares. Batches that could share a call
        // must end up next to each other, so a property added to groupEnd has to be sorted by as
        // well.
        if (a.style.program != b.style.program) return a.style.program < b.style.program;
        if (a.item->skin != b.item->skin) return a.item->skin < b.item->skin;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (!(a.look == b.look)) return a.look < b.look;
        // Custom shaders may read any property: their materials group by identity.
        if (a.item->material != b.item->material && a.style.program > uiProgram_)
            return a.item->material < b.item->material;
        return a.distance < b.distance;  // near first: hidden fragments fail the depth test early
    });
    instances_.clear();
    // The instance at an index belongs to the batch at that index, which lets a group find its
    // matrices from its first batch alone. The batches must not be reordered after this point.
    // Skinned vertices are already in the world, hence the identity.
    for (const Batch& b : batches_) instances_.push_back(b.item->skin ? glm::mat4(1) : b.item->model);
    if (!instances_.empty()) {
        stream(instanceVbo_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(glm::mat4));
        drawBatches(rs, viewProj, eye, view);
    }
    // Set again for the particles, since drawBatches does not run when the camera sees no mesh.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    drawParticles(view, viewProj, camera.cullingMask);
    glDisable(GL_DEPTH_TEST);
    if (passes) runPasses(camera);
}

// Returns one past the last batch that can share a draw call with batch i. Blended batches stay
// alone to keep their far-to-near order, skinned ones because each has its own vertices, and
// sprites because their matrix is rescaled one at a time. Three opaque batches of mesh A followed
// by one of mesh B give 3 for i = 0.
std::size_t GlRenderer::groupEnd(std::size_t i) const {
    const Batch& b = batches_[i];
    std::size_t j = i + 1;
    if (!b.style.blend && !b.item->skin && !b.item->sprite)
        while (j < batches_.size() && !batches_[j].style.blend && !batches_[j].item->skin &&
               !batches_[j].item->sprite && batches_[j].style.program == b.style.program &&
               batches_[j].mesh == b.mesh && batches_[j].look == b.look &&
               (b.style.program <= uiProgram_ || batches_[j].item->material == b.item->material))
            ++j;
    return j;
}

// Draws the sorted batches group by group. It expects instances_ to be in instanceVbo_ already,
// and leaves culling and blending off and depth writes on.
void GlRenderer::drawBatches(const RenderSettings& rs, const glm::mat4& viewProj, const glm::vec3& eye,
                             const glm::mat4& view) {
    // x doubles as the shader's fog mode and goes into the variant key below; 0 stands for no fog.
    const glm::vec4 fogParams =
        rs.fog ? glm::vec4(float(int(rs.fogMode)), rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity)
               : glm::vec4(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The camera space mirrors Z (the game's frame is left-handed): front faces turn
    // clockwise on screen. Back faces are culled, as the game's shaders always did.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (shadowLight_ >= 0) {
        glActiveTexture(GL_TEXTURE5);
        glBindTexture(GL_TEXTURE_2D, shadows_[shadowSampled_].depth);
        glActiveTexture(GL_TEXTURE0);
    }
    // Opaque groups near to far by their nearest box corner: what they hide fails the
    // depth test before it is shaded. Blended ones follow in their far-to-near order.
    groups_.clear();
    for (std::size_t i = 0, j = 0; i < batches_.size(); i = j) {
        j = groupEnd(i);
        // The closest corner among the members decides where an opaque group goes. Blended groups
        // compare by position instead, which is their far-to-near order.
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t k = i; k < j; ++k) nearest = std::min(nearest, batches_[k].nearest);
        groups_.push_back({i, j, batches_[i].style.blend, nearest});
    }
    // (std::sort with the batches' order as the last word: a stable sort would allocate.)
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        if (a.blend != b.blend) return !a.blend;
        if (!a.blend && a.nearest != b.nearest) return a.nearest < b.nearest;
        return a.begin < b.begin;
    });
    for (const Group& group : groups_) {
        const std::size_t i = group.begin, j = group.end;
        const Batch& b = batches_[i];
        GpuMesh* mesh = meshFor(*b.item, b.mesh);
        if (mesh) {
            // The lights that reach this group's box choose the variant, with fog and texture.
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (std::size_t k = i; k < j; ++k) {
                const DrawItem& d = *batches_[k].item;
                if (!d.bounded) {
                    lo = glm::vec3(-std::numeric_limits<float>::max());
                    hi = glm::vec3(std::numeric_limits<float>::max());
                    break;
                }
                lo = glm::min(lo, d.center - d.extents);
                hi = glm::max(hi, d.center + d.extents);
            }
            // Taken before the variant is chosen, because which textures are really there sets
            // bits of the key.
            const MaterialView look = viewOf(*b.item);
            std::uint32_t key = chooseLights(lo, hi) | (std::uint32_t(int(fogParams.x)) & 3u) << 11;
            if (look.texture && look.texture != white_) key |= 1u << 13;
            if (look.lightmap) key |= 1u << 25;
            if (look.normalMap) key |= 1u << 26;
            // variant() may append to programs_, so the reference is taken after it returns and is
            // not carried over to the next group.
            Program& p = programs_[std::size_t(variant(b.style.program, key))];
            glUseProgram(p.id);
            // Sent for each group even if the program is the same as before: two groups with equal
            // keys can be reached by different lights.
            if (lightCount_) {
                glUniform4fv(p.lightPos, lightCount_, glm::value_ptr(lightPos_[0]));
                glUniform4fv(p.lightColor, lightCount_, glm::value_ptr(lightColor_[0]));
                glUniform4fv(p.lightDir, lightCount_, glm::value_ptr(lightDir_[0]));
            }
            if (vertexLightCount_) {
                glUniform4fv(p.vertexLightPos, vertexLightCount_, glm::value_ptr(vertexLightPos_[0]));
                glUniform4fv(p.vertexLightColor, vertexLightCount_, glm::value_ptr(vertexLightColor_[0]));
                glUniform4fv(p.vertexLightDir, vertexLightCount_, glm::value_ptr(vertexLightDir_[0]));
            }
            if (setCameraUniforms(p, viewProj, eye, view)) {
                if (p.shadowMatrix >= 0) glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
                glUniform3fv(p.ambient, 1, glm::value_ptr(glm::vec3(rs.ambientLight)));
                glUniform4fv(p.fogColor, 1, glm::value_ptr(rs.fogColor));
                glUniform4fv(p.fog, 1, glm::value_ptr(fogParams));
            }
            bindMaterial(p, look);
            if (b.style.blend) {
                glEnable(GL_BLEND);
                // Additive groups add their colour as it is. The others weigh it by alpha, with a
                // separate rule for the target's alpha: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, so an
                // opaque target stays opaque.
                if (b.style.additive)
                    glBlendFunc(GL_ONE, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Blended surfaces are tested against the depth of opaque ones but leave none of
                // their own, so they do not cut holes into what is drawn after them.
                glDepthMask(GL_FALSE);
            }
            // Comes before the instance buffer is bound, since posing a skin binds buffers of its
            // own.
            const GLuint vao = vaoFor(*b.item, *mesh);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            if (b.item->sprite) {
                // A sprite is its picture's size in world units, a quad facing −Z.
                const float ppu = b.item->sprite->pixelsPerUnit > 0 ? b.item->sprite->pixelsPerUnit : 100;
                // Just this batch's slot is rewritten, in memory and in the buffer. Sprites are
                // drawn one per group, so no other instance shares the slot in this call.
                instances_[i] = b.item->model * glm::mat4(glm::vec4(float(b.item->sprite->width) / ppu, 0, 0, 0),
                                                          glm::vec4(0, float(b.item->sprite->height) / ppu, 0, 0),
                                                          glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1));
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(i * sizeof(glm::mat4)), sizeof(glm::mat4), &instances_[i]);
            }
            instanceAttributes(GLsizeiptr(i * sizeof(glm::mat4)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
            ++stats_.drawCalls;
            stats_.drawn += int(j - i);
            stats_.triangles += long(mesh->count / 3) * long(j - i);
            if (b.style.blend) {
                // Back to the state that the next group expects; depth writes have to be on again
                // before a later clear as well.
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

// Draws particles without storing any: number n is born at n / emissionRate, and its place,
// direction and fade follow from the clock. Equal times give equal pictures, and nothing has to be
// updated between frames. The particles of the visible systems go out in a single instanced call.
void GlRenderer::drawParticles(const glm::mat4& view, const glm::mat4& viewProj, int cullingMask) {
    particleData_.clear();
    for (const ParticleItem& item : list_.particles) {
        if (!((cullingMask >> item.layer) & 1)) continue;
        const ParticleSystem& p = *item.system;
        // Both values are divided by below, so a system without a rate or a lifetime is skipped.
        if (p.emissionRate <= 0 || p.startLifetime <= 0) continue;
        const float t = p.time();
        const glm::vec3 origin(item.model[3]);
        // The small offset keeps normalize from dividing by zero when an axis of the matrix is
        // scaled to nothing.
        const glm::vec3 up = glm::normalize(glm::vec3(item.model[1]) + glm::vec3(1e-6f));
        const glm::vec3 side = glm::normalize(glm::vec3(item.model[0]) + glm::vec3(1e-6f));
        const glm::vec3 fwd = glm::normalize(glm::vec3(item.model[2]) + glm::vec3(1e-6f));
        // The numbers that can be alive now. At t = 10 with 5 per second and a lifetime of 2, they
        // run from 40 to 50; number 40 is exactly 2 seconds old and is turned away by the age
        // test.
        const long last = long(std::floor(t * p.emissionRate));
        const long firstAlive = std::max(0L, long(std::floor((t - p.startLifetime) * p.emissionRate)));
        long count = 0;
        // Newest first, so when maxParticles is reached it is the oldest that are left out.
        for (long n = last; n >= firstAlive && count < p.maxParticles; --n, ++count) {
            const float born = float(n) / p.emissionRate;
            if (!p.looping && born >= p.duration) continue;
            const float age = t - born;
            if (age < 0 || age >= p.startLifetime) continue;
            // A fixed direction per particle inside a 25° cone around the system's up.
            const float h1 = std::fmod(std::sin(float(n) * 12.9898f) * 43758.547f, 1.0f);
            const float h2 = std::fmod(std::sin(float(n) * 78.233f) * 12345.679f, 1.0f);
            // a is an angle around the axis and r the sideways lean for one unit of up; 0.4663 is
            // the tangent of 25 degrees. Both come from n alone, so a particle keeps its direction
            // from frame to frame.
            const float a = std::abs(h1) * 6.2831853f, r = std::abs(h2) * 0.4663f;
            const glm::vec3 dir = glm::normalize(up + (side * std::cos(a) + fwd * std::sin(a)) * r);
            const glm::vec3 at = origin + dir * (p.startSpeed * age);
            const float life = age / p.startLifetime;
            // Two vectors per particle, position with size and colour with alpha, matching the
            // stride of the attributes at 3 and 4 below. Alpha falls in a straight line with age:
            // half the lifetime leaves half of it.
            particleData_.push_back(glm::vec4(at, p.startSize));
            particleData_.push_back(glm::vec4(glm::vec3(p.startColor), p.startColor.a * (1 - life)));
        }
    }
    if (particleData_.empty()) return;
    if (!particleVao_) glGenVertexArrays(1, &particleVao_);
    // The quad is shared with sprites and is uploaded here if no sprite has been drawn yet.
    GpuMesh* quad = builtin(quad_.get());
    if (!quad) quad = uploadMesh(quad_);
    stream(particleVbo_, particleCapacity_, particleData_.data(), particleData_.size() * sizeof(glm::vec4));
    glBindVertexArray(particleVao_);
    // An attribute pointer takes the buffer bound at the time of the call, so the quad's corners
    // are set first and the particle buffer is bound afterwards for the per-instance data.
    glBindBuffer(GL_ARRAY_BUFFER, quad->vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexFloats * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad->ibo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), nullptr);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4),
                          reinterpret_cast<const void*>(sizeof(glm::vec4)));
    glVertexAttribDivisor(4, 1);
    Program& p = programs_[std::size_t(particleProgram_)];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The camera's right and up in the world: the rows of the view's rotation.
    glUniform3f(p.camRight, view[0][0], view[1][0], view[2][0]);
    glUniform3f(p.camUp, view[0][1], view[1][1], view[2][1]);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Two vectors make one particle, hence the division.
    glDrawElementsInstanced(GL_TRIANGLES, quad->count, GL_UNSIGNED_INT, nullptr, GLsizei(particleData_.size() / 2));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the depth seen by one spot light and sets shadowLight_, shadowMatrix_ and shadowSampled_
// for the cameras. The first spot in the list that casts shadows is taken. With low quality or no
// such light shadowLight_ stays -1, and groups get no shadow bits.
void GlRenderer::drawShadowMap(const RenderSettings& rs) {
    shadowLight_ = -1;
    if (rs.quality == GraphicsQuality::Low) return;
    const LightItem* light = nullptr;
    for (std::size_t i = 0; i < list_.lights.size() && !light; ++i)
        if (list_.lights[i].type == LightType::Spot && list_.lights[i].shadows != LightShadows::None) {
            light = &list_.lights[i];
            shadowLight_ = int(i);
        }
    if (!light) return;
    shadowSoft_ = light->shadows == LightShadows::Soft && rs.quality == GraphicsQuality::High;
    // Two maps take turns by the frame's parity, so that the one drawn in the last frame can be
    // sampled while this one is drawn.
    const int drawn = int(frame_ & 1);
    Target& shadow = shadows_[drawn];
    if (!shadow.fbo) {
        glGenFramebuffers(1, &shadow.fbo);
        glGenTextures(1, &shadow.depth);
        glBindTexture(GL_TEXTURE_2D, shadow.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared as sampled, four texels blended: the edge is a texel wide, not a step.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depth, 0);
        // There is no colour image to write or read, and GL has to be told so for a framebuffer
        // with depth alone.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadow.width = shadow.height = kShadowSize;
    }
    // The light's view: its cone fits the map, its range is the far plane.
    const glm::vec3 dir = glm::normalize(light->direction);
    // lookAt needs an up vector that is not parallel to the direction, so a lamp pointing almost
    // straight up or down uses X instead of Y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // The far plane stays beyond the near one even for a light with hardly any range.
    const float nearPlane = 0.05f, farPlane = std::max(light->range, nearPlane * 2);
    const glm::mat4 viewProj =
        glm::perspective(glm::radians(std::clamp(light->spotAngle, 1.0f, 170.0f)), 1.0f, nearPlane, farPlane) *
        glm::lookAt(light->position, light->position + dir, up);
    // Takes clip coordinates from -1..1 to the 0..1 in which a texture and its depth are read: -1
    // becomes 0, 0 becomes 0.5 and 1 stays 1.
    const glm::mat4 bias(glm::vec4(0.5f, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 0.5f, 0),
                         glm::vec4(0.5f, 0.5f, 0.5f, 1));
    shadowMatrices_[drawn] = bias * viewProj;
    shadowFrame_[drawn] = frame_;
    // Samples the other map if it was drawn in the previous frame, otherwise this one, as in the
    // first frame with a shadow or after a pause. Frame 7 draws map 1 and samples map 0 if that
    // was drawn in frame 6. The matrix is kept with its map, so a sampled shadow is looked up from
    // where its light stood at the time.
    shadowSampled_ = shadowFrame_[drawn ^ 1] + 1 == frame_ ? drawn ^ 1 : drawn;
    shadowMatrix_ = shadowMatrices_[shadowSampled_];
    glm::vec4 planes[6];
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = t[3] + t[i];
        planes[2 * i + 1] = t[3] - t[i];
    }
    // Opaque meshes of the caster layers inside the light's view, near to far from the
    // light (what they hide fails the depth test early), a mesh's neighbours in one call.
    casters_.clear();
    for (const DrawItem& d : list_.draws) {
        if (d.sprite || !d.mesh || d.slot > 0 || !((light->shadowCasterMask >> d.layer) & 1)) continue;
        // Blended and see-through materials cast nothing, since a depth map can only hold a full
        // shadow.
        if (d.material && (styleOf(d.material).blend || d.material->color.a < 0.999f)) continue;
        // Items without bounds keep zero, skip the view test and are drawn first.
        float distance = 0;
        if (d.bounded) {
            bool inside = true;
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), d.center) + p.w < -glm::dot(d.extents, glm::abs(glm::vec3(p))))
                    inside = false;
            if (!inside) continue;
            distance =
                glm::length(glm::clamp(light->position, d.center - d.extents, d.center + d.extents) - light->position);
        }
        casters_.push_back({&d, distance});
    }
    std::sort(casters_.begin(), casters_.end(), [](const Caster& a, const Caster& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        // Equal distances are settled by address, which gives the sort a definite order.
        return a.item < b.item;
    });
    casterInstances_.clear();
    for (const Caster& c : casters_) casterInstances_.push_back(c.item->skin ? glm::mat4(1) : c.item->model);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The clear happens even without casters: shadowLight_ is set, so the map will be sampled, and
    // stale depth would throw old shadows. A cleared map shades nothing.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (casters_.empty()) return;
    stream(shadowVbo_, shadowCapacity_, casterInstances_.data(), casterInstances_.size() * sizeof(glm::mat4));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces: a one-sided wall still casts; the offset keeps a surface out of its own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    const Program& p = programs_[std::size_t(shadowProgram_)];
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    for (std::size_t i = 0, j = 0; i < casters_.size(); i = j) {
        const DrawItem& d = *casters_[i].item;
        // Joins neighbours alone: in distance order the same mesh can come up again later and then
        // costs another call. Skinned items are drawn one by one.
        j = i + 1;
        if (!d.skin)
            while (j < casters_.size() && !casters_[j].item->skin && casters_[j].item->mesh == d.mesh) ++j;
        GpuMesh* mesh = meshFor(d, d.mesh);
        if (!mesh) continue;
        glBindVertexArray(vaoFor(d, *mesh));
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
        instanceAttributes(GLsizeiptr(i * sizeof(glm::mat4)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Runs the camera's enabled full-screen components in their order on the object. A pass reads the
// image in targets_[current_], writes it to another target and makes that one current, so the next
// pass builds on its result.
void GlRenderer::runPasses(Camera& camera) {
    for (const auto& holder : camera.gameObject().components()) {
        Component* c = holder.get();
        if (!c->enabled()) continue;
        int program = -1;
        const Material* material = nullptr;
        glm::vec4 params(0);
        if (auto* pass = dynamic_cast<FullScreenPass*>(c)) {
            if (!pass->material) continue;
            material = pass->material.get();
            // Cached by shader name, as in styleOf. A name without a readable file uses the
            // built-in fade; -2 marks a file that did not compile.
            auto it = passPrograms_.find(material->shader);
            if (it == passPrograms_.end()) {
                int p = fadeProgram_;
                const auto file = contentDir_ / "shaders" / (material->shader + ".frag");
                std::string source;
                std::error_code ec;
                if (!contentDir_.empty() && std::filesystem::is_regular_file(file, ec) && readText(file, source).ok()) {
                    p = addProgram(shaders::kPassVertex, std::string(shaders::kPassCommon) + source, material->shader);
                    if (p < 0) p = -2;  // drawn as the placeholder: the pass is skipped, the log says why
                }
                it = passPrograms_.emplace(material->shader, p).first;
            }
            program = it->second;
            if (program == -2) continue;
        } else if (auto* d = dynamic_cast<ScreenDistortion*>(c)) {
            program = distortProgram_;
            params = {d->distortion, d->chromaticShift, d->scanlines, d->speed};
            // Tells postPass to hold its jolt at full strength for this frame.
            glitching_ = true;
        } else if (auto* look = dynamic_cast<PostEffects*>(c)) {
            // The first enabled PostEffects met in the frame wins, and postPass applies it after
            // the last camera.
            if (!post_) post_ = look;  // applied once the frame's cameras have all drawn
            continue;
        } else {
            continue;
        }
        Program& p = programs_[std::size_t(program)];
        const int next = beginFullScreenPass(p);
        const Target& from = targets_[current_];
        const Target& to = targets_[next];
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, from.depth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, material ? textureOf(material->mainTexture) : white_);
        glUniform4fv(p.color, 1, glm::value_ptr(material ? material->color : glm::vec4(1)));
        glUniform4fv(p.params, 1, glm::value_ptr(params));
        glUniform1f(p.time, time_);
        glUniform2f(p.screen, float(width_), float(height_));
        drawFullScreenTriangle();
        // The depth stays with the frame: the next pass and camera read it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.fbo);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        // Moved on after the drawing and the depth copy, since both read the old image through
        // current_ or `from`.
        current_ = next;
    }
    glActiveTexture(GL_TEXTURE0);
}

// Applies the frame's PostEffects once, after the cameras. Expects post_ to be set. The depth
// stays behind in the old target, as the copy to the screen reads colour alone.
void GlRenderer::postPass(const Render& render) {
    const RenderSettings& rs = render.settings();
    const PostEffects& look = *post_;
    // A jolt fades out over its time; the glitch holds it at full strength.
    const float jolt = glitching_ ? 1.0f : render.shockAt(double(time_));
    // The flicker: a fast irregular dip, or a slow shallow one for players sensitive to flashing light.
    float flicker = 0;
    if (jolt > 0) {
        // The two sines have unrelated speeds, so their product does not settle into a visible
        // rhythm. Both waves are shifted into 0 to 1.
        const float fast = 0.5f + 0.5f * std::sin(time_ * 57.0f) * std::sin(time_ * 23.0f + 1.3f);
        const float slow = 0.5f + 0.5f * std::sin(time_ * 9.0f);
        // With flicker 0.5 and a full jolt the dip reaches up to 0.5, or at most 0.1 when flashing
        // is to be reduced.
        flicker = rs.reduceFlashing ? look.flicker * 0.2f * jolt * slow : look.flicker * jolt * fast;
    }
    // The quality setting selects one of the three programs that init compiled, held within their
    // range.
    const int level = std::clamp(int(rs.quality), 0, 2);
    Program& p = programs_[std::size_t(postPrograms_[level])];
    const int next = beginFullScreenPass(p);
    glActiveTexture(GL_TEXTURE0);
    // The floors and clamps keep odd settings drawable. Gamma is sent as its reciprocal, so 2
    // becomes 0.5, and the floor of 0.1 limits that to 10.
    const glm::vec4 params(std::max(look.exposure, 0.0f), 1 / std::max(look.gamma, 0.1f),
                           std::clamp(look.vignette, 0.0f, 1.0f), std::clamp(look.grain, 0.0f, 1.0f));
    const glm::vec4 jolted(look.chromaticSplit * jolt, std::clamp(flicker, 0.0f, 1.0f),
                           float(width_) / float(std::max(height_, 1)), 0);
    glUniform4fv(p.params, 1, glm::value_ptr(params));
    glUniform4fv(p.color, 1, glm::value_ptr(jolted));
    glUniform1f(p.time, time_);
    drawFullScreenTriangle();
    current_ = next;
}

// Prepares a pass from the current image into a free target and returns the target's index. The
// caller draws and then stores the index in current_. The scene is bound to unit 1, and that unit
// is left active, so callers select their own before binding more.
int GlRenderer::beginFullScreenPass(const Program& p) {
    // Leaves out the current target, because reading and writing one texture in the same draw is
    // undefined.
    const int next = freeTarget(current_);
    if (presenter_) presenter_->reclaim(targets_[next].color);
    glBindFramebuffer(GL_FRAMEBUFFER, targets_[next].fbo);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets_[current_].color);
    return next;
}

void GlRenderer::drawFullScreenTriangle() {
    // The three vertices have no attributes, but a core profile still wants a vertex array bound
    // for a draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

// Copies the last kept frame out as RGBA, top row first. Returns false and leaves the arguments
// alone if that frame was not kept or nothing has been drawn. The read waits for the GPU to finish
// the frame.
bool GlRenderer::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    const Target& from = shown_;
    if (!from.width || !from.height || !kept_) return false;
    width = from.width;
    height = from.height;
    readback_.resize(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(readback_.size());
    const std::size_t row = std::size_t(width) * 4;
    // GL gives the bottom row first, so the rows are turned over: at a height of 720, output row 0
    // comes from row 719.
    for (int y = 0; y < height; ++y)
        std::copy_n(&readback_[std::size_t(height - 1 - y) * row], row, &rgba[std::size_t(y) * row]);
    return true;
}

// Frees the GPU copies whose source has no other owner: a use count of 1 means that the cache's
// own pointer is the last one. The presenter must be idle, as frames handed over may still name
// these textures; renderFrame sees to that.
void GlRenderer::evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.use_count() == 1) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    // Skins hold a handle instead of shared ownership, so they do not keep a renderer alive, and
    // they go once it is dead.
    for (auto it = skins_.begin(); it != skins_.end();) {
        if (!it->second.owner.alive()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = skins_.erase(it);
        } else {
            ++it;
        }
    }
    // Dropping the entry also releases the render texture itself, as its last owner was this map.
    for (auto it = textureTargets_.begin(); it != textureTargets_.end();) {
        if (it->second.owner.use_count() == 1) {
            deleteTarget(it->second.target);
            it = textureTargets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.use_count() == 1) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gl
}  // namespace hb
