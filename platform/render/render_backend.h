// RenderBackend — what draws the render data of a world, once per frame.
//
// A backend reads the world's cameras, renderers, lights, fog, particles and full-screen
// passes (through RenderList, render_list.h) and the UI, and draws them; it never
// changes what it reads, so the game behaves the same with a screen or without.
//   NullRenderBackend  tests and headless runs: draws nothing, keeps what the last frame
//                      would have drawn (null_render_backend.h).
//   GlRenderer         OpenGL 3.3 core or OpenGL ES 3.0 (platform/render/gl/).
// readPixels hands out the last frame (screenshots, render tests): RGBA, 8 bits a
// channel, rows from the top — of a frame drawn while keepFrames(true) was set; without
// it a backend may draw straight to the window, which is cheaper and leaves nothing to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hb {

class World;

struct RenderStats {
    int drawCalls = 0;   // draw calls of the last frame, UI included
    int drawn = 0;       // renderers drawn (every camera counted)
    int culled = 0;      // renderers left out because they are outside a camera's view
    long triangles = 0;  // triangles of the meshes drawn (the UI's not counted)
    int cameras = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void renderFrame(World& world) = 0;
    virtual const RenderStats& stats() const = 0;
    // The last frame; false when the backend keeps no pixels.
    virtual bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) = 0;
    // Whether the next frames are kept for readPixels.
    virtual void keepFrames(bool keep) { (void)keep; }
    // The share of the screen's width and height the 3D view is drawn at (0.25 to 1),
    // scaled up to the screen under a UI drawn at full size; 0 lets the backend choose.
    virtual void setRenderScale(float scale) { (void)scale; }
    // The scale the frames are drawn at.
    virtual float renderScale() const { return 1; }
    // How many spot and point lights reaching a draw light each of its pixels (0 to 4),
    // the torch first and then the nearest; the others light its vertices. Negative lets
    // the backend choose.
    virtual void setPixelLightCount(int count) { (void)count; }
    virtual int pixelLightCount() const { return 0; }
};

}  // namespace hb
