/*
 * Turns recorded renderers into merged world-space meshes and keeps them in step with the scene.
 * add() only records; update() takes a member's state when it first finds it active, assigns its
 * slots to batches, compares it with that state on later calls and rebuilds the batches marked
 * dirty. batches_, batchMembers_ and dirty_ share one index, stored in byKey_ and Member::batches,
 * so they must grow and be cleared together.
 */
#include "platform/render/static_batches.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace hb {

namespace {

// The built-in opaque looks; a transparent or fading one is drawn in order, a shader of
// the content's own may depend on where each object is.
bool mergeableMaterial(const Material* m) {
    // An empty slot does not qualify. The threshold tolerates rounding: an alpha of 0.9995 passes,
    // 0.99 does not.
    return m && m->color.a >= 0.999f && (m->shader == "Standard" || m->shader == "Unlit");
}

const Mesh* meshOf(const MeshRenderer& r) {
    const MeshFilter* f = r.meshFilter();
    return f && f->mesh && !f->mesh->triangles.empty() && !f->mesh->placeholder ? f->mesh.get() : nullptr;
}

// Cells centred on the origin, where scenes are laid out from.
int cellOf(float v) { return int(std::floor(v / StaticBatches::kCell + 0.5f)); }

}  // namespace

bool StaticBatches::isActiveAndEnabled(const MeshRenderer& r) { return r.isActiveAndEnabled(); }

void StaticBatches::add(MeshRenderer& renderer) {
    Member m;
    m.renderer = &renderer;
    members_.push_back(std::move(m));
}

// Compares pointers, slot by slot, with what take() stored: a member taken with materials [A, B]
// fails while it has [A, B, C] and matches again once C is gone.
bool StaticBatches::mergeable(const MeshRenderer& r, const Member& m) const {
    if (!r.isActiveAndEnabled() || meshOf(r) != m.mesh || r.lightmapTexture().get() != m.lightmap) return false;
    if (r.materials.size() != m.materials.size()) return false;
    for (std::size_t i = 0; i < m.materials.size(); ++i)
        if (r.materials[i].get() != m.materials[i]) return false;
    return true;
}

void StaticBatches::take(Member& m, MeshRenderer& r) {
    // Set before the early returns, so a renderer that does not qualify is not examined again on
    // each update; with no batches it stays drawn alone.
    m.seen = true;
    m.mesh = meshOf(r);
    m.lightmap = r.lightmapTexture().get();
    m.model = r.transform().localToWorldMatrix();
    m.materials.clear();
    m.batches.clear();
    for (const auto& material : r.materials) m.materials.push_back(material.get());
    if (!m.mesh || m.materials.empty()) return;
    // A renderer with one slot that cannot be merged is drawn whole on its own.
    for (const Material* material : m.materials)
        if (!mergeableMaterial(material)) return;
    for (std::size_t slot = 0; slot < r.materials.size(); ++slot) {
        const Material* material = r.materials[slot].get();
        const glm::vec3 at = glm::vec3(m.model * glm::vec4(m.mesh->bounds.center, 1));
        // The centre alone picks the cell, so a mesh may reach beyond it. With kCell 16, cell 0
        // runs from -8 up to but not including 8: x = 8 gives 1, x = -9 gives -1.
        const Key key{material, r.gameObject().layer(), m.lightmap, cellOf(at.x), cellOf(at.y), cellOf(at.z)};
        auto [it, fresh] = byKey_.try_emplace(key, int(batches_.size()));
        if (fresh) {
            StaticBatch b;
            // Owning the material and lightmap keeps the raw pointers in the key from being freed
            // and reused by another asset while the batch exists.
            b.material = r.materials[slot];
            b.lightmap = r.lightmapTexture();
            b.layer = r.gameObject().layer();
            batches_.push_back(std::move(b));
            batchMembers_.emplace_back();
            dirty_.push_back(true);
        }
        m.batches.push_back(it->second);
        // A position, not a pointer, because add() may reallocate members_. The subtraction needs
        // m to be an element of members_.
        batchMembers_[std::size_t(it->second)].push_back(int(&m - members_.data()));
    }
}

void StaticBatches::update() {
    std::size_t dead = 0;
    for (Member& m : members_) {
        MeshRenderer* r = m.renderer.get();
        if (!r) {
            ++dead;
            if (m.merged)
                for (int b : m.batches) dirty_[std::size_t(b)] = true;
            m.merged = false;
            continue;
        }
        if (!m.seen) {
            if (!r->isActiveAndEnabled()) continue;
            take(m, *r);
        }
        const bool merged = !m.batches.empty() && mergeable(*r, m);
        if (merged == m.merged) continue;
        m.merged = merged;
        for (int b : m.batches) dirty_[std::size_t(b)] = true;
    }
    // Once most members are gone (a scene left), what is left is merged from scratch.
    if (dead > 16 && dead * 2 > members_.size()) {
        // With 20 dead of 30 members this runs (20 > 16, 40 > 30); with 20 of 50 it does not. Only
        // the handles are kept, so the nested update() takes each active renderer afresh.
        std::vector<Member> alive;
        for (Member& m : members_)
            if (m.renderer.alive()) {
                Member again;
                again.renderer = m.renderer;
                alive.push_back(std::move(again));
            }
        members_ = std::move(alive);
        batches_.clear();
        batchMembers_.clear();
        dirty_.clear();
        byKey_.clear();
        update();
        return;
    }
    for (std::size_t b = 0; b < batches_.size(); ++b)
        if (dirty_[b]) rebuild(int(b));
}

void StaticBatches::rebuild(int index) {
    StaticBatch& b = batches_[std::size_t(index)];
    dirty_[std::size_t(index)] = false;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "static batch (" + b.material->name + ")";
    int count = 0;
    for (int i : batchMembers_[std::size_t(index)]) {
        const Member& m = members_[std::size_t(i)];
        // update() has already checked the merged flags in this pass, so a merged member's raw
        // mesh pointer is the one its filter holds now.
        if (!m.merged || !m.mesh) continue;
        const Mesh& part = *m.mesh;
        // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1,
        // 1), normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. Tangents lie along the
        // surface and use the plain matrix.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
        const glm::mat3 linear(m.model);
        // Shifts this part's indices past the vertices already added: after a part of 24 vertices,
        // index 0 becomes 24.
        const int base = int(mesh->vertices.size());
        const bool withNormals = part.normals.size() == part.vertices.size();
        const bool withUv = part.uv.size() == part.vertices.size();
        const bool withUv2 = part.uv2.size() == part.vertices.size();
        const bool withTangents = part.tangents.size() == part.vertices.size();
        const MeshRenderer* r = m.renderer.get();
        const glm::vec4 st = r ? r->lightmapScaleOffset : glm::vec4(1, 1, 0, 0);
        for (std::size_t v = 0; v < part.vertices.size(); ++v) {
            mesh->vertices.push_back(glm::vec3(m.model * glm::vec4(part.vertices[v], 1)));
            mesh->normals.push_back(withNormals ? glm::normalize(normalMatrix * part.normals[v]) : glm::vec3(0, 1, 0));
            const glm::vec2 uv = withUv ? part.uv[v] : glm::vec2(0);
            mesh->uv.push_back(uv);
            // The lightmap's place in its atlas goes into the batch's own coordinates.
            mesh->uv2.push_back((withUv2 ? part.uv2[v] : uv) * glm::vec2(st.x, st.y) + glm::vec2(st.z, st.w));
            if (withTangents) {
                const glm::vec3 t = linear * glm::vec3(part.tangents[v]);
                const float len = glm::length(t);
                mesh->tangents.push_back(glm::vec4(len > 0 ? t / len : glm::vec3(1, 0, 0), part.tangents[v].w));
            }
        }
        for (int t : part.triangles) mesh->triangles.push_back(base + t);
        ++count;
    }
    // Tangents only when every part has them; the renderer computes them otherwise.
    if (mesh->tangents.size() != mesh->vertices.size()) mesh->tangents.clear();
    b.members = count;
    // The emptied batch keeps its index, so stored indices stay valid and a returning member can
    // fill it again; forEachBatch skips it meanwhile.
    if (count == 0) {
        b.mesh.reset();
        return;
    }
    mesh->recalculateBounds();
    b.mesh = std::move(mesh);
}

std::size_t StaticBatches::batchCount() const {
    std::size_t n = 0;
    forEachBatch([&n](const StaticBatch&) { ++n; });
    return n;
}

std::size_t StaticBatches::mergedCount() const {
    std::size_t n = 0;
    for (const Member& m : members_) n += m.merged ? 1 : 0;
    return n;
}

}  // namespace hb
