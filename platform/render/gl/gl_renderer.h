// GlRenderer — the drawing backend on OpenGL 3.3 core or OpenGL ES 3.0.
//
// Uses only what OpenGL ES 3.0 also has, so the phone port draws with the same code:
// shaders in GLSL 3.30 / GLSL ES 3.00 from one source. Every frame it first draws the
// cameras that have a render texture as their target, then each screen camera (by depth;
// the first clears to its background colour, the later ones the depth only), runs the
// screen cameras' full-screen passes (FullScreenPass materials, ScreenDistortion) through
// a second target, copies the view to the window and draws the UI of the root canvases
// over it (into a full-size target first, and then to the window, when frames are kept
// for readPixels: keepFrames).
// - Meshes are uploaded once per asset; renderers with the same mesh and look are drawn
//   as one instanced call, so draw calls grow with the kinds of props, not their number.
//   What lies outside a camera's view is not drawn; a mesh with coarser versions draws
//   the one its size on the screen needs. Skinned meshes are posed on the CPU from their
//   bones each frame.
// - The 3D view may be drawn at a share of the screen's size (setRenderScale; half on a
//   software rasteriser by default) and scaled up under a UI drawn at full size.
// - Materials: colour × main texture (offset and scale; a render texture too),
//   "_EmissionColor", alpha blending for colours with alpha below 1 and for shaders named
//   …Transparent…/…Fade…, "Unlit…" shaders, "…Highlight…"/"…Outline…" shaders drawn
//   additively over the object (the interactables' highlight slot). A material whose
//   shader names a file <content>/shaders/<name>.frag uses that fragment shader; one that
//   fails to compile is logged with its compiler log and draws as the placeholder
//   (magenta), as does a renderer without a material.
// - Lights (directional, point, spot), ambient light and the scene's fog (linear,
//   exponential, exponential squared) by distance from the camera. Shaders are compiled
//   per variant so each pixel pays only for its draw's lights, fog and texture: ambient
//   and directional light and the fog's share per vertex, up to setPixelLightCount spot
//   and point lights that reach the draw per pixel (the torch first; four, or two on a
//   software rasteriser), any more per vertex. On a software rasteriser the draw's
//   constants reach the fragment shaders as the vertex shader's flat outputs: Mesa's
//   llvmpipe loads a fragment shader's uniforms lane by lane for every pixel.
// - Baked lightmaps in place of the ambient light, the first shadow-casting spot light's
//   shadow map (drawn each frame, sampled the frame after), normal maps ("_BumpMap"), and
//   the frame's look (PostEffects: tone map, gamma, vignette, grain, a jolt's colour split
//   and flicker) once every screen camera has drawn; the graphics quality of the render
//   settings turns shadows, normal maps and the look's pieces down.
// - Frames may be shown from a thread of their own (GlPresenter, when
//   EngineOptions::presentThread asks for it): that thread copies the view to the window and draws
//   the UI's triangles over it while the game's thread goes on with the next frame. The
//   view it gets is the one drawn a frame earlier (the UI is the frame's own), so that the
//   game's thread never waits for the rasteriser to finish a view. Kept frames
//   (keepFrames) are put together on the game's thread, view and UI of the frame itself,
//   and shown as they are.
// - Particles are billboards computed from each system's time (no per-particle state).
// - UI: images (sprites, tint, horizontal fill), text through FreeType into a glyph
//   atlas (wrapped inside its rectangle, cut at its edges), alpha groups.
// A steady frame allocates nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/render_backend.h"

namespace hb {

class Log;
class Window;

struct GlRendererOptions {
    int constantsPerVertex = -1;      // see EngineOptions::constantsPerVertex
    int presentThread = 0;            // see EngineOptions::presentThread
    bool spreadRasterThreads = true;  // see EngineOptions::spreadRasterThreads
};

// A renderer drawing with the window's current context; nullptr with `error` when the
// context lacks what the renderer needs.
std::unique_ptr<RenderBackend> openGlRenderer(Window& window, const std::filesystem::path& contentDir, Log& log,
                                              std::string& error, const GlRendererOptions& options = {});

}  // namespace hb
