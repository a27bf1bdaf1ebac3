// NullRenderBackend — the backend of tests and headless runs: draws nothing and keeps
// what the last frame would have drawn, per camera, so tests can check what a player
// would see (which renderers, with which materials, under which lights).
#pragma once

#include "platform/core/handle.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_list.h"

namespace hb {

class Camera;

class NullRenderBackend final : public RenderBackend {
public:
    struct CameraView {
        const Camera* camera = nullptr;
        std::vector<DrawItem> draws;  // what this camera's culling mask keeps
    };

    const char* name() const override { return "null"; }
    void renderFrame(World& world) override;
    const RenderStats& stats() const override { return stats_; }
    bool readPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }

    long frames() const { return frames_; }
    // The last frame: the gathered list and each camera's share of it, by depth.
    const RenderList& list() const { return list_; }
    const std::vector<CameraView>& views() const { return views_; }

private:
    RenderList list_;
    std::vector<CameraView> views_;
    RenderStats stats_;
    long frames_ = 0;
};

}  // namespace hb
