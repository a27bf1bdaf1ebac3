/*
 * Keeps a surface's named properties and fills them from JSON. The colour and texture calls send
 * "_Color" and "_MainTex" to their own members and other names to the maps. readMaterial does the
 * parsing for both ways in: loadMaterial runs it on a named file, and the codec runs it on an
 * object written inline in scene data. Both start from a fresh Material and hand it over only when
 * no fault was recorded, so a half-read one does not get out.
 */
#include "platform/render/material.h"

#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"

namespace hb {

namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";

// Builds the colour in a local, so `out` keeps its value when anything is refused. Alpha starts at
// 1 for the three-number form: [1,0,0] becomes (1,0,0,1).
bool readColor(const Json& j, glm::vec4& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    glm::vec4 c(0, 0, 0, 1);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[int(i)] = j[i].get<float>();
        // Tested after narrowing to float, since a number can be finite as a double and too large
        // for a float.
        if (!std::isfinite(c[int(i)])) return false;
    }
    out = c;
    return true;
}

bool readVec2(const Json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// Null is a valid answer, meaning no texture, and adds no fault. The other null results each add a
// line to `errors`, begun with `key`, so the caller tells the two apart by the list and not by the
// pointer.
std::shared_ptr<Texture> readTexture(const Json& j, AssetStore* assets, const std::string& key,
                                     std::vector<std::string>& errors) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        errors.push_back(key + ": expected a texture name or null");
        return nullptr;
    }
    if (!assets) {
        errors.push_back(key + ": no asset store to load texture \"" + j.get<std::string>() + "\"");
        return nullptr;
    }
    std::string error;
    auto t = assets->get<Texture>(j.get<std::string>(), error);
    if (!t) errors.push_back(key + ": " + error);
    return t;
}
}  // namespace

void Material::setColor(std::string_view property, const glm::vec4& value) {
    if (property == kColor) {
        color = value;
        return;
    }
    // The maps compare with std::less<>, so the lookup takes the string_view as it is; a
    // std::string is built only when a new entry goes in.
    auto it = colors.find(property);
    if (it != colors.end())
        it->second = value;
    else
        colors.emplace(std::string(property), value);
}

glm::vec4 Material::getColor(std::string_view property) const {
    if (property == kColor) return color;
    auto it = colors.find(property);
    return it == colors.end() ? glm::vec4(0) : it->second;
}

void Material::setFloat(std::string_view property, float value) {
    auto it = floats.find(property);
    if (it != floats.end())
        it->second = value;
    else
        floats.emplace(std::string(property), value);
}

float Material::getFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (property == kMainTex) {
        mainTexture = std::move(texture);
        return;
    }
    auto it = textures.find(property);
    if (it != textures.end())
        it->second = std::move(texture);
    else
        textures.emplace(std::string(property), std::move(texture));
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    if (property == kMainTex) return mainTexture;
    auto it = textures.find(property);
    return it == textures.end() ? nullptr : it->second;
}

// The two built-in names always count, even with no main texture set. For the rest an entry is
// enough: a texture stored as null still makes this true.
bool Material::hasProperty(std::string_view property) const {
    return property == kColor || property == kMainTex || colors.count(property) || floats.count(property) ||
           textures.count(property);
}

// Goes on past a faulty key so that one pass reports them all. Keys that are absent leave `out` as
// it was, which is how a fresh Material keeps its defaults.
void readMaterial(const Json& j, Material& out, AssetStore* assets, std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back("a material is a JSON object");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "shader") {
            if (value.is_string())
                out.shader = value.get<std::string>();
            else
                errors.push_back("shader: expected a string");
        } else if (key == "color") {
            if (!readColor(value, out.color)) errors.push_back("color: expected 3 or 4 finite numbers");
        } else if (key == "mainTexture") {
            out.mainTexture = readTexture(value, assets, key, errors);
        } else if (key == "mainTextureOffset") {
            if (!readVec2(value, out.mainTextureOffset))
                errors.push_back("mainTextureOffset: expected 2 finite numbers");
        } else if (key == "mainTextureScale") {
            if (!readVec2(value, out.mainTextureScale)) errors.push_back("mainTextureScale: expected 2 finite numbers");
        } else if (key == "colors" || key == "floats" || key == "textures") {
            if (!value.is_object()) {
                errors.push_back(key + ": expected an object of named values");
                continue;
            }
            for (const auto& [prop, v] : value.items()) {
                // Names the nested entry in messages, such as "floats._Glossiness".
                const std::string where = key + "." + prop;
                if (key == "colors") {
                    glm::vec4 c;
                    if (readColor(v, c))
                        out.setColor(prop, c);
                    else
                        errors.push_back(where + ": expected 3 or 4 finite numbers");
                } else if (key == "floats") {
                    if (v.is_number() && std::isfinite(v.get<double>()))
                        out.setFloat(prop, v.get<float>());
                    else
                        errors.push_back(where + ": expected a finite number");
                } else {
                    // A texture that fails to load is still stored, as null; the entry in `errors`
                    // is what makes both callers here drop the material.
                    out.setTexture(prop, readTexture(v, assets, where, errors));
                }
            }
        } else {
            errors.push_back("unknown material key \"" + key + "\"");
        }
    }
}

std::shared_ptr<Material> loadMaterial(const std::filesystem::path& contentDir, const std::string& name,
                                       AssetStore& assets, std::string& error) {
    const auto file = contentDir / "materials" / (name + ".json");
    std::error_code ec;
    // The error_code form gives false when the path can't be examined, where the other overload
    // would throw.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "material \"" + name + "\": no file " + file.string();
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, doc, error)) return nullptr;
    auto m = std::make_shared<Material>();
    m->name = name;
    std::vector<std::string> errors;
    readMaterial(doc, *m, &assets, errors);
    if (!errors.empty()) {
        error.clear();
        for (const auto& e : errors) error += (error.empty() ? "" : "; ") + file.string() + ": " + e;
        return nullptr;
    }
    return m;
}

// A faulty inline material leaves `out` untouched, while a name that fails to load sets it to
// null. Named ones come from the asset store; an inline one is made here for this field alone and
// takes its name from the object's path.
void Codec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_object()) {
        auto m = std::make_shared<Material>();
        m->name = ctx.objectPath() + " (inline material)";
        std::vector<std::string> errors;
        readMaterial(j, *m, ctx.assets(), errors);
        for (const auto& e : errors) ctx.error(e);
        if (errors.empty()) out = std::move(m);
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a material name, an inline material or null, got ") + codec::jsonKind(j));
        return;
    }
    if (!ctx.assets()) {
        ctx.error("no asset store to load material \"" + j.get<std::string>() + "\"");
        return;
    }
    std::string error;
    out = ctx.assets()->get<Material>(j.get<std::string>(), error);
    if (!out) ctx.error(error);
}

}  // namespace hb
