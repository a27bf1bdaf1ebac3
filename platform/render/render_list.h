// RenderList — what one frame draws, gathered from the render data of a world.
//
// gather() lists every enabled renderer on an active object that has something to
// draw (a mesh renderer with a mesh, a skinned renderer with a mesh, a sprite renderer
// with a sprite), once per material slot — a renderer with more slots than its mesh has
// parts draws the whole mesh again with each extra material (the highlight of an
// interactable) — with the world-space box of its mesh, and every enabled light and playing particle system.
// Static batches come first, one item each (no renderer; their mesh is in world space). Each
// camera then draws the items whose layer its culling mask holds. The lists keep their storage from frame to frame: a
// steady scene gathers without allocating.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/light.h"

namespace hb {

class ParticleSystem;
class Render;
class Renderer;
class SkinnedMeshRenderer;
struct Material;
struct Mesh;
struct Sprite;
struct Texture;

struct DrawItem {
    const Renderer* renderer = nullptr;  // null for a static batch
    const Mesh* mesh = nullptr;
    const std::shared_ptr<Mesh>* batch = nullptr;  // a static batch's mesh (mesh is its pointer)
    const Material* material = nullptr;            // null: the renderer has no material (drawn as the placeholder)
    const SkinnedMeshRenderer* skin = nullptr;     // posed by its bones
    const Sprite* sprite = nullptr;                // a sprite renderer's picture
    glm::vec4 tint{1, 1, 1, 1};                    // a sprite renderer's colour
    glm::mat4 model{1};
    const std::shared_ptr<Texture>* lightmap = nullptr;  // a mesh renderer's baked light (its own pointer)
    glm::vec4 lightmapST{1, 1, 0, 0};                    // its scale (xy) and offset (zw)
    int layer = 0;
    int slot = 0;  // material slot of the renderer
    // The world-space box around what it draws (from the mesh's bounds), for culling;
    // skinned meshes and sprites have none (bounded false) and are always drawn.
    bool bounded = false;
    glm::vec3 center{0};
    glm::vec3 extents{0};
};

struct LightItem {
    LightType type = LightType::Point;
    glm::vec3 position{0};
    glm::vec3 direction{0, 0, 1};  // where the light shines (the light's forward)
    glm::vec3 color{1};            // colour times intensity
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    int shadowCasterMask = -1;  // the layers whose renderers cast its shadow
};

struct ParticleItem {
    const ParticleSystem* system = nullptr;
    glm::mat4 model{1};
    int layer = 0;
};

class RenderList {
public:
    void gather(Render& render);
    // One renderer's items (what gather lists for each).
    void add(Renderer& renderer);
    std::vector<DrawItem> draws;
    std::vector<LightItem> lights;
    std::vector<ParticleItem> particles;
};

}  // namespace hb
