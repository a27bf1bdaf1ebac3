// Renderers — what draws an object: a list of materials and an enabled flag.
//
// MeshRenderer draws the mesh of the object's MeshFilter; SkinnedMeshRenderer draws its
// own mesh deformed by a list of bones; SpriteRenderer draws a sprite tinted by a colour.
// `materials` holds shared assets. material()/materialAt(i) hand out this renderer's own
// copy of a slot, made on first use (named "<asset> (Instance)"), so that changing it
// changes this renderer only; sharedMaterial() and setSharedMaterial() work on the
// shared asset itself. A disabled renderer is not drawn. State only: the drawing backend
// reads these values; kind() tells it which renderer it has without a type test.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/image/sprite.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace hb {

class Renderer : public Component {
public:
    enum class Kind { Mesh, Skinned, Sprite, Other };
    std::vector<std::shared_ptr<Material>> materials;

    Kind kind() const { return kind_; }
    // This renderer's own copy of slot 0 (i); nullptr when the slot is empty or missing.
    std::shared_ptr<Material> material() { return materialAt(0); }
    std::shared_ptr<Material> materialAt(std::size_t index);
    // Every slot as this renderer's own copy.
    const std::vector<std::shared_ptr<Material>>& instanceMaterials();
    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    // Puts `m` in slot 0 (adding the slot when there is none), without copying it.
    void setSharedMaterial(std::shared_ptr<Material> m);
    // World-space bounds of what this renderer draws (a point at its position when unknown).
    virtual Bounds bounds() const;
    void awake() override;

protected:
    explicit Renderer(Kind kind = Kind::Other) : kind_(kind) {}

private:
    Kind kind_;
};

// A mesh renderer may name a baked lightmap (a texture asset): the lit shaders take its
// light, sampled at the mesh's second texture coordinates (its first when it has no
// second) scaled and offset by lightmapScaleOffset (x, y scale, z, w offset: where the
// object lies in an atlas), in place of the ambient light; the dynamic lights add to
// it. A lightmap that cannot be loaded leaves the object lit as without one, and the
// log says so once for that name. `isStatic` marks a renderer whose object never moves:
// it is merged with its like into a static batch (static_batches.h).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    std::string lightmap;
    glm::vec4 lightmapScaleOffset{1, 1, 0, 0};
    bool isStatic = false;
    // The lightmap's texture once the renderer is awake; empty without one.
    const std::shared_ptr<Texture>& lightmapTexture() const { return lightmapTexture_; }
    void awake() override;
    // The object's MeshFilter (nullptr when it has none), found once and kept while it exists.
    const MeshFilter* meshFilter() const;
    Bounds bounds() const override;
    static void reflect(TypeBuilder<MeshRenderer>& t);

private:
    mutable Handle<MeshFilter> filter_;
    std::shared_ptr<Texture> lightmapTexture_;
};

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(Kind::Skinned) {}
    std::shared_ptr<Mesh> sharedMesh;
    Handle<GameObject> rootBone;
    std::vector<Handle<GameObject>> bones;
    Bounds bounds() const override;
    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t);
};

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    static void reflect(TypeBuilder<SpriteRenderer>& t);
};

// The world-space box around `local` as seen through `m`.
Bounds transformBounds(const Bounds& local, const glm::mat4& m);

}  // namespace hb
