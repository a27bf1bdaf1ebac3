// Render — the render data service of one run (state only; the drawing backend reads it).
//
// Keeps the render settings (fog, ambient light) and the cameras, for Camera::main. Registers the asset loaders of
// render data with the asset store: Material (content/materials/<name>.json), Texture
// (content/textures/<name>.png …), Mesh (built-in primitives, content/meshes/<name>.json),
// so that game code loads resources by name with assets().get<T>(name).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class AssetStore;
class Camera;
class World;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;
    glm::vec4 ambientLight{0.212f, 0.227f, 0.259f, 1};
};

class Render {
public:
    Render(World& world, AssetStore& assets);

    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    // The first enabled camera on an active object tagged "MainCamera", in the order the
    // cameras first became active.
    Camera* mainCamera() const;
    // Enabled cameras on active objects, by depth (then the order above).
    std::vector<Camera*> allCameras() const;
    void addCamera(Camera& camera);

private:
    RenderSettings settings_;
    std::vector<Handle<Camera>> cameras_;
};

void registerRenderTypes(Registry& registry);

}  // namespace hb
