/*
 * Gives renderers their materials, world-space bounds and data fields. Materials stay shared until
 * materialAt or instanceMaterials is called, which swaps a slot's material for a copy owned by
 * that renderer. awake registers each renderer with the render service, and bounds() falls back to
 * a point at the object's position when there is no mesh to measure.
 */
#include "platform/render/renderers.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render.h"

namespace hb {

std::shared_ptr<Material> Renderer::materialAt(std::size_t index) {
    if (index >= materials.size() || !materials[index]) return nullptr;
    std::shared_ptr<Material>& slot = materials[index];
    // The owner id makes the copy happen once: later calls return the same instance. An instance
    // owned by another renderer is copied again, so changes through one renderer never reach the
    // other.
    if (slot->instanceOwner_ != id()) {
        auto copy = std::make_shared<Material>(*slot);
        copy->name = slot->name + " (Instance)";
        copy->instanceOwner_ = id();
        slot = std::move(copy);
    }
    return slot;
}

// Makes every filled slot this renderer's own, in place; empty slots stay null.
const std::vector<std::shared_ptr<Material>>& Renderer::instanceMaterials() {
    for (std::size_t i = 0; i < materials.size(); ++i) materialAt(i);
    return materials;
}

// Replaces slot 0 only; further slots keep their materials.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

void Renderer::awake() {
    if (Render* r = world().service<Render>()) r->addRenderer(*this);
}

Bounds Renderer::bounds() const { return Bounds{transform().position(), glm::vec3(0)}; }

Bounds transformBounds(const Bounds& local, const glm::mat4& m) {
    Bounds out{glm::vec3(m * glm::vec4(local.center, 1)), glm::vec3(0)};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            local.center + local.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out.encapsulate(glm::vec3(m * glm::vec4(corner, 1)));
    }
    return out;
}

const MeshFilter* MeshRenderer::meshFilter() const {
    // The handle yields null once the filter is destroyed, which leads to a fresh search. A failed
    // search is repeated on the next call.
    if (const MeshFilter* f = filter_.get()) return f;
    MeshFilter* f = gameObject().getComponent<MeshFilter>();
    filter_ = f;
    return f;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = meshFilter();
    if (!f || !f->mesh) return Renderer::bounds();
    return transformBounds(f->mesh->bounds, transform().localToWorldMatrix());
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Renderer::bounds();
    const GameObject* root = rootBone.get();
    // The mesh's box is placed by the root bone when there is one, otherwise by the renderer's own
    // transform.
    return transformBounds(sharedMesh->bounds, (root ? root->transform() : transform()).localToWorldMatrix());
}

namespace {
template <class R>
void rendererFields(TypeBuilder<R>& t) {
    // materials is inherited, so &R::materials has the base class's member type; the field type is
    // therefore named outright.
    t.template field<std::vector<std::shared_ptr<Material>>>("materials", &R::materials);
}
}  // namespace

void MeshRenderer::awake() {
    Renderer::awake();
    // The texture is looked up only on waking, after the base call has registered the renderer, so
    // a later change of lightmap does not load another. If loading fails, the pointer stays null.
    if (Render* r = world().service<Render>(); r && !lightmap.empty()) lightmapTexture_ = r->lightmap(lightmap);
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    rendererFields(t);
    t.field("lightmap", &MeshRenderer::lightmap)
        .field("lightmapScaleOffset", &MeshRenderer::lightmapScaleOffset)
        .field("isStatic", &MeshRenderer::isStatic);
}

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    rendererFields(t);
    t.field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .field("rootBone", &SkinnedMeshRenderer::rootBone)
        .field("bones", &SkinnedMeshRenderer::bones)
        .check([](const SkinnedMeshRenderer& r, LoadContext& ctx) {
            // A renderer with no mesh at all passes the check; RenderList::add just leaves it out.
            if (r.sharedMesh && r.sharedMesh->vertices.empty())
                ctx.error("mesh \"" + r.sharedMesh->name + "\" has no vertices");
        });
}

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    rendererFields(t);
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
}

}  // namespace hb
