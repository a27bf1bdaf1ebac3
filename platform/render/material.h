// Material — how a surface looks: colour, main texture with offset and scale, and
// named colour, float and texture properties that shaders read.
//
// Materials are assets: the loader reads content/materials/<name>.json
//   {"shader": "Standard", "color": [1,1,1,1], "mainTexture": "Wood",
//    "mainTextureOffset": [0,0], "mainTextureScale": [1,1],
//    "colors": {"_EmissionColor": [0,0,0,1]}, "floats": {"_Glossiness": 0.5},
//    "textures": {"_BumpMap": "WoodNormal"}}
// (every key optional, unknown keys are faults; colours take 3 or 4 numbers). Scene
// data names a material asset, or writes one inline as such an object. An asset is
// shared by everything that names it: a renderer's material() makes the renderer its
// own copy first (see renderers.h). "_Color" is `color` and "_MainTex" is `mainTexture`
// for the named-property calls, so shaders and game code see one value.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/data/registry.h"
#include "platform/render/texture.h"

namespace hb {

class AssetStore;

struct Material {
    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureOffset{0, 0};
    glm::vec2 mainTextureScale{1, 1};
    std::map<std::string, glm::vec4, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;

    void setColor(std::string_view property, const glm::vec4& value);
    // Black with alpha 0 when the material has no such colour.
    glm::vec4 getColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;  // 0 when absent
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

private:
    friend class Renderer;
    SlotId instanceOwner_;  // the renderer this copy was made for (none for assets)
};

// Reads a material description; faults (without a location) go to `errors`.
// Textures are named assets of `assets` (may be null: then naming one is a fault).
void readMaterial(const Json& j, Material& out, AssetStore* assets, std::vector<std::string>& errors);
// The material `name` from `<contentDir>/materials/<name>.json`.
std::shared_ptr<Material> loadMaterial(const std::filesystem::path& contentDir, const std::string& name,
                                       AssetStore& assets, std::string& error);

// A material field in scene data: an asset name, an inline description, or null.
template <>
struct Codec<std::shared_ptr<Material>> {
    static void read(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
    static Json write(const std::shared_ptr<Material>& m) { return m ? Json(m->name) : Json(nullptr); }
};

}  // namespace hb
