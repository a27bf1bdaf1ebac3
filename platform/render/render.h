// Render — the render data service of one run (state only; the drawing backend reads it).
//
// Keeps the render settings (fog, ambient light, graphics quality, a scare's jolt) and what a drawing backend visits:
// the cameras (for Camera::main too), renderers, lights and particle systems, each
// listed once when it first wakes (static mesh renderers in the static batches instead); the forEach… calls skip those
// that are disabled or on inactive objects and forget destroyed ones, without allocating. Registers the asset loaders
// of render data with the asset store: Material (content/materials/<name>.json), Texture (content/textures/<name>.png
// …), Mesh (built-in primitives, content/meshes/<name>.json), so that game code loads resources by name with
// assets().get<T>(name).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/data/registry.h"
#include "platform/render/static_batches.h"

namespace hb {

class AssetStore;
class Camera;
class Light;
class ParticleSystem;
class Renderer;
class World;
struct Texture;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
// What the renderer spends on a frame, as the player chooses it for a slow or a fast
// device: Low draws no shadows, no normal maps and only the tone map of the full-screen
// effects; Medium adds the normal maps, the vignette and the jolt's colour split and a
// one-tap shadow; High adds film grain and the shadows' soft edge.
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;
    glm::vec4 ambientLight{0.212f, 0.227f, 0.259f, 1};
    GraphicsQuality quality = GraphicsQuality::High;
    bool reduceFlashing = false;  // the flicker of a jolt softened for players sensitive to flashing light
    // A jolt of the full-screen effects (a scare): from shockStart (game time) for
    // shockSeconds, fading out; none while shockSeconds is 0.
    double shockStart = 0;
    float shockSeconds = 0;
};

class Render {
public:
    Render(World& world, AssetStore& assets);

    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }
    // The lightmap texture `name`, or nullptr when it cannot be loaded (a warning the
    // first time for each name: what names it is lit without it).
    std::shared_ptr<Texture> lightmap(const std::string& name);
    // Starts a jolt of the full-screen effects lasting `seconds` of game time from now.
    void shock(float seconds);
    // How strong the jolt is at game time `now`: 1 as it starts, 0 once it is over.
    float shockAt(double now) const;

    // The first enabled camera on an active object tagged "MainCamera", in the order the
    // cameras first became active.
    Camera* mainCamera() const;
    // Enabled cameras on active objects, by depth (then the order above).
    std::vector<Camera*> allCameras() const;
    void addCamera(Camera& camera);
    void addRenderer(Renderer& renderer);
    void addLight(Light& light);
    void addParticleSystem(ParticleSystem& system);

    // Enabled cameras on active objects by depth (then the order they first became
    // active); enabled renderers, lights and particle systems on active objects.
    template <class Fn>
    void forEachCamera(Fn&& fn);
    template <class Fn>
    void forEachRenderer(Fn&& fn) {
        visit(renderers_, fn);
    }
    // The mesh renderers marked isStatic, merged (not visited by forEachRenderer).
    StaticBatches& staticBatches() { return statics_; }
    template <class Fn>
    void forEachLight(Fn&& fn) {
        visit(lights_, fn);
    }
    template <class Fn>
    void forEachParticleSystem(Fn&& fn) {
        visit(particles_, fn);
    }

private:
    template <class T, class Fn>
    static void visit(std::vector<Handle<T>>& list, Fn& fn) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            T* t = list[i].get();
            if (!t) continue;
            list[keep++] = list[i];
            if (t->isActiveAndEnabled()) fn(*t);
        }
        list.resize(keep);
    }
    void sortCameras();

    World& world_;
    AssetStore& assets_;
    std::vector<std::string> missingLightmaps_;  // named once in the log
    RenderSettings settings_;
    std::vector<Handle<Camera>> cameras_;
    std::vector<Camera*> cameraOrder_;  // scratch of forEachCamera
    std::vector<Handle<Renderer>> renderers_;
    StaticBatches statics_;
    std::vector<Handle<Light>> lights_;
    std::vector<Handle<ParticleSystem>> particles_;
};

template <class Fn>
void Render::forEachCamera(Fn&& fn) {
    sortCameras();
    for (Camera* c : cameraOrder_) fn(*c);
}

void registerRenderTypes(Registry& registry);

}  // namespace hb
