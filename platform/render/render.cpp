/*
 * Holds what a drawing backend visits in one run, and the settings it draws with. The constructor
 * gives the asset store its loaders for materials, textures and meshes; cameras, renderers, lights
 * and particle systems are then handed in through the add calls and kept as handles, so a
 * destroyed one reads as null instead of dangling. Camera queries filter on each call, so enabling
 * or disabling a camera needs no change to the list.
 */
#include "platform/render/render.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace hb {

Render::Render(World& world, AssetStore& assets) : world_(world), assets_(assets) {
    // The loaders capture plain pointers to the store and the world's log, not this object, so the
    // log must live as long as the store can load a mesh.
    AssetStore* store = &assets;
    Log* log = &world.log();
    assets.setLoader<Material>([store](const std::string& name, std::string& error) {
        return loadMaterial(store->contentDir(), name, *store, error);
    });
    assets.setLoader<Texture>(
        [store](const std::string& name, std::string& error) { return loadTexture(store->contentDir(), name, error); });
    assets.setLoader<Mesh>([store, log](const std::string& name, std::string& error) {
        // Passing the log selects the placeholder cube for an unreadable .glb; without it the load
        // would fail with an error.
        return loadMesh(store->contentDir(), name, error, log);
    });
}

std::shared_ptr<Texture> Render::lightmap(const std::string& name) {
    std::string error;
    auto t = assets_.get<Texture>(name, error);
    // Only the warning is limited to once per name; the store is asked again on each call.
    if (!t && std::find(missingLightmaps_.begin(), missingLightmaps_.end(), name) == missingLightmaps_.end()) {
        missingLightmaps_.push_back(name);
        world_.log().warning("lightmap \"" + name + "\" cannot be loaded (" + error +
                             "); what names it is lit without it");
    }
    return t;
}

void Render::shock(float seconds) {
    settings_.shockStart = world_.time().time();
    settings_.shockSeconds = std::max(seconds, 0.0f);
}

float Render::shockAt(double now) const {
    // No jolt has a length of 0, so this also keeps the division below from dividing by zero.
    if (!(settings_.shockSeconds > 0)) return 0;
    const double t = (now - settings_.shockStart) / double(settings_.shockSeconds);
    // After shock(2) at time 10, time 11 gives t = 0.5 and strength 0.5, and time 12 gives t = 1
    // and strength 0. A time before the start also gives 0.
    return t < 0 || t >= 1 ? 0.0f : float(1 - t);
}

// Depth plays no part here: the first match in list order wins, and the result is nullptr when
// none matches.
Camera* Render::mainCamera() const {
    for (const auto& h : cameras_)
        if (Camera* c = h.get())
            if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Render::allCameras() const {
    std::vector<Camera*> out;
    for (const auto& h : cameras_)
        if (Camera* c = h.get())
            if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Rebuilds the scratch list that forEachCamera walks. The list is shared, so a callback must not
// start another forEachCamera: clearing it would invalidate the walk in progress.
void Render::sortCameras() {
    cameraOrder_.clear();
    for (const auto& h : cameras_)
        if (Camera* c = h.get(); c && c->isActiveAndEnabled()) {
            // Insertion keeps equal depths in list order and allocates nothing once warm.
            auto at = cameraOrder_.end();
            while (at != cameraOrder_.begin() && (*(at - 1))->depth > c->depth) --at;
            // With depths 0 and 1 in place, a new camera of depth 0 steps back past the 1 and
            // lands after the first 0.
            cameraOrder_.insert(at, c);
        }
}

// isStatic is read here once, so changing it later does not move the renderer between the two
// lists. Nothing checks for duplicates: a renderer added twice would be visited twice.
void Render::addRenderer(Renderer& renderer) {
    if (renderer.kind() == Renderer::Kind::Mesh && static_cast<MeshRenderer&>(renderer).isStatic)
        statics_.add(static_cast<MeshRenderer&>(renderer));
    else
        renderers_.emplace_back(&renderer);
}
void Render::addLight(Light& light) { lights_.emplace_back(&light); }
void Render::addParticleSystem(ParticleSystem& system) { particles_.emplace_back(&system); }

// Safe to repeat for the same camera: a listed one keeps its place, which decides mainCamera() and
// ties in depth. Dead handles are dropped here because the camera walks skip them without removing
// them.
void Render::addCamera(Camera& camera) {
    std::erase_if(cameras_, [](const Handle<Camera>& h) { return !h.alive(); });
    const Handle<Camera> h(&camera);
    if (std::find(cameras_.begin(), cameras_.end(), h) == cameras_.end()) cameras_.push_back(h);
}

// Each number must equal the value of its enumerator; FogMode, for one, starts at 1, not 0.
void registerRenderTypes(Registry& r) {
    r.enumeration<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3}});
    r.enumeration<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    r.enumeration<DepthTextureMode>("DepthTextureMode",
                                    {{"None", 0}, {"Depth", 1}, {"DepthNormals", 2}, {"MotionVectors", 4}});
    r.enumeration<FogMode>("FogMode", {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}});
    r.enumeration<PrimitiveType>(
        "PrimitiveType", {{"Sphere", 0}, {"Capsule", 1}, {"Cylinder", 2}, {"Cube", 3}, {"Plane", 4}, {"Quad", 5}});
    r.component<MeshFilter>("MeshFilter");
    r.component<MeshRenderer>("MeshRenderer");
    r.component<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.component<SpriteRenderer>("SpriteRenderer");
    r.component<Light>("Light");
    r.component<Camera>("Camera");
    r.component<FullScreenPass>("FullScreenPass");
    r.component<ScreenDistortion>("ScreenDistortion");
    r.component<PostEffects>("PostEffects");
    r.enumeration<GraphicsQuality>("GraphicsQuality", {{"Low", 0}, {"Medium", 1}, {"High", 2}});
    r.component<ParticleSystem>("ParticleSystem");
}

}  // namespace hb
