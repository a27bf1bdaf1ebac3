// StaticBatches — the mesh renderers marked `isStatic`, merged into a few meshes.
//
// Scene data marks renderers that never move. Those that draw a material slot with the
// same opaque material, on the same layer, with the same lightmap, inside one cell of a
// coarse grid (kCell metres a side) are merged into one mesh in world space when they
// first wake (so one scene load merges its props at once), and each frame draws that
// mesh as one item instead of each renderer. What changes at run time stays right: a
// member that is disabled, deactivated or destroyed, whose materials are no longer those
// it was merged with (an extra highlight slot, a material of its own), or whose mesh or
// lightmap changed leaves its batch, which is merged again without it, and it is drawn
// on its own while it differs; once as it was, it rejoins. A batch is culled and lit by
// its own box, so a light that reaches part of a batch lights that part as it would its
// members (the grid keeps the boxes near a room's size). Transparent materials and
// those with a shader of their own name draw each renderer alone (their order matters).
// A static renderer's object must not move: its batch keeps it where it was merged.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/handle.h"

namespace hb {

class MeshRenderer;
struct Material;
struct Mesh;
struct Texture;

struct StaticBatch {
    std::shared_ptr<Mesh> mesh;  // world space; null while the batch has no member
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> lightmap;
    int layer = 0;
    int members = 0;
};

class StaticBatches {
public:
    static constexpr float kCell = 16;

    void add(MeshRenderer& renderer);
    // Checks every member against what it was merged as and merges again the batches
    // that changed; then the batches and the members drawn alone can be listed.
    void update();
    template <class Fn>
    void forEachBatch(Fn&& fn) const {
        for (const StaticBatch& b : batches_)
            if (b.mesh) fn(b);
    }
    // Members that are awake and drawn on their own (out of their batch, or never in one).
    template <class Fn>
    void forEachLoose(Fn&& fn) const {
        for (const Member& m : members_)
            if (!m.merged)
                if (MeshRenderer* r = m.renderer.get(); r && isActiveAndEnabled(*r)) fn(*r);
    }
    std::size_t batchCount() const;
    std::size_t mergedCount() const;

private:
    struct Member {
        Handle<MeshRenderer> renderer;
        bool seen = false;    // what it is merged as has been taken
        bool merged = false;  // drawn in its batches (else alone, when active and enabled)
        std::vector<const Material*> materials;
        const Mesh* mesh = nullptr;
        const Texture* lightmap = nullptr;
        glm::mat4 model{1};
        std::vector<int> batches;  // one per material slot; empty: never merged
    };
    static bool isActiveAndEnabled(const MeshRenderer& r);
    using Key = std::tuple<const Material*, int, const Texture*, int, int, int>;
    bool mergeable(const MeshRenderer& r, const Member& m) const;
    void take(Member& m, MeshRenderer& r);
    void rebuild(int batch);

    std::vector<Member> members_;
    std::vector<StaticBatch> batches_;
    std::vector<std::vector<int>> batchMembers_;  // by batch: indices into members_
    std::vector<bool> dirty_;
    std::map<Key, int> byKey_;
};

}  // namespace hb
