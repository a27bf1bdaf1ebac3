/*
 * Flattens the render data of a world into lists of draws, lights and particles. gather empties
 * the lists, brings the static batches up to date and lists them, then passes the loose static
 * renderers and all other enabled ones through add, which writes one item per material slot. Items
 * hold plain pointers into components and assets and own nothing, so they are valid only while
 * those stay alive and in place.
 */
#include "platform/render/render_list.h"

#include "platform/core/game_object.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"

namespace hb {

void RenderList::gather(Render& render) {
    draws.clear();
    lights.clear();
    particles.clear();
    StaticBatches& statics = render.staticBatches();
    statics.update();
    statics.forEachBatch([this](const StaticBatch& b) {
        DrawItem item;
        item.mesh = b.mesh.get();
        item.batch = &b.mesh;
        item.material = b.material.get();
        if (b.lightmap) item.lightmap = &b.lightmap;
        item.layer = b.layer;
        item.center = b.mesh->bounds.center;
        item.extents = b.mesh->bounds.extents;
        // The batch's mesh is already in world space, so its bounds are copied unchanged and model
        // stays the identity.
        item.bounded = true;
        draws.push_back(item);
    });
    statics.forEachLoose([this](Renderer& r) { add(r); });
    render.forEachRenderer([this](Renderer& r) { add(r); });
    render.forEachLight([this](Light& l) {
        LightItem item;
        item.type = l.type;
        item.position = l.transform().position();
        item.direction = l.transform().forward();
        // Alpha is dropped: colour (1, 0.5, 0) at intensity 2 becomes (2, 1, 0), so values may
        // exceed 1.
        item.color = glm::vec3(l.color) * l.intensity;
        item.range = l.range;
        item.spotAngle = l.spotAngle;
        item.shadows = l.shadows;
        item.shadowCasterMask = l.shadowCasterMask;
        lights.push_back(item);
    });
    render.forEachParticleSystem([this](ParticleSystem& p) {
        // A paused system is still listed, so its held particles can stay on screen.
        if (p.isStopped()) return;
        particles.push_back({&p, p.transform().localToWorldMatrix(), p.gameObject().layer()});
    });
}

void RenderList::add(Renderer& r) {
    DrawItem item;
    item.renderer = &r;
    item.layer = r.gameObject().layer();
    if (r.kind() == Renderer::Kind::Sprite) {
        const auto* sprite = static_cast<const SpriteRenderer*>(&r);
        if (!sprite->sprite) return;
        item.sprite = sprite->sprite.get();
        item.tint = sprite->color;
        item.model = r.transform().localToWorldMatrix();
        item.center = glm::vec3(item.model[3]);
        // Multiplying on the right mirrors the sprite in its own space, before rotation and scale,
        // and leaves the translation alone, so center above still holds.
        if (sprite->flipX || sprite->flipY)
            item.model = item.model * glm::mat4(glm::vec4(sprite->flipX ? -1 : 1, 0, 0, 0),
                                                glm::vec4(0, sprite->flipY ? -1 : 1, 0, 0), glm::vec4(0, 0, 1, 0),
                                                glm::vec4(0, 0, 0, 1));
        item.material = r.materials.empty() ? nullptr : r.materials[0].get();
        draws.push_back(item);
        return;
    }
    if (r.kind() == Renderer::Kind::Skinned) {
        auto* skinned = static_cast<SkinnedMeshRenderer*>(&r);
        if (!skinned->sharedMesh) return;
        item.mesh = skinned->sharedMesh.get();
        // Without both bind poses and bones the mesh is treated as rigid: skin stays null and the
        // item gets a culling box below.
        if (!item.mesh->bindposes.empty() && !skinned->bones.empty()) item.skin = skinned;
    } else {
        // A mesh renderer remembers its filter; other kinds search the object on each gather.
        const MeshFilter* f = r.kind() == Renderer::Kind::Mesh ? static_cast<const MeshRenderer&>(r).meshFilter()
                                                               : r.gameObject().getComponent<MeshFilter>();
        if (!f || !f->mesh) return;
        item.mesh = f->mesh.get();
        if (r.kind() == Renderer::Kind::Mesh) {
            const auto& mr = static_cast<const MeshRenderer&>(r);
            if (mr.lightmapTexture()) item.lightmap = &mr.lightmapTexture();
            item.lightmapST = mr.lightmapScaleOffset;
        }
    }
    if (item.mesh->triangles.empty()) return;
    item.model = r.transform().localToWorldMatrix();
    item.center = glm::vec3(item.model * glm::vec4(item.mesh->bounds.center, 1));
    // A mesh made in code whose bounds were never computed has an empty box: not culled.
    const glm::vec3 e = item.mesh->bounds.extents;
    // One positive extent is enough, so a flat mesh such as a quad still gets a box.
    if (!item.skin && (e.x > 0 || e.y > 0 || e.z > 0)) {
        // The box of the transformed box: |M| × extents.
        const glm::mat3 m(item.model);
        // Absolute values stop turned axes from cancelling out. Extents (2, 1, 1) turned 90
        // degrees about Y give (1, 1, 2).
        item.extents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
        item.bounded = true;
    }
    if (r.materials.empty()) {
        draws.push_back(item);
        return;
    }
    // The copies differ only in material and slot. An empty slot is still listed, with a null
    // material.
    for (std::size_t i = 0; i < r.materials.size(); ++i) {
        item.material = r.materials[i].get();
        item.slot = int(i);
        draws.push_back(item);
    }
}

}  // namespace hb
