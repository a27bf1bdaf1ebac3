/*
 * Gathers the world's draw items once per frame, then records for each camera those whose layer
 * its culling mask keeps, with matching counts in the stats.
 */
#include "platform/render/null_render_backend.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"

namespace hb {

void NullRenderBackend::renderFrame(World& world) {
    ++frames_;
    stats_ = {};
    Render* render = world.service<Render>();
    if (!render) return;
    list_.gather(*render);
    std::size_t n = 0;
    render->forEachCamera([&](Camera& camera) {
        // Reusing last frame's slots keeps the capacity of their draw lists; the resize below
        // drops slots of cameras that are gone.
        if (views_.size() <= n) views_.emplace_back();
        CameraView& view = views_[n++];
        view.camera = &camera;
        view.draws.clear();
        for (const DrawItem& d : list_.draws)
            if ((camera.cullingMask >> d.layer) & 1) view.draws.push_back(d);
        stats_.drawn += int(view.draws.size());
        stats_.drawCalls += int(view.draws.size());
        ++stats_.cameras;
    });
    views_.resize(n);
}

}  // namespace hb
