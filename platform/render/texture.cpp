/*
 * Finds a texture by name, as an image to decode or a JSON description of a render texture, and
 * writes pixels out as PNG. Scene data enters through the Codec, which asks the asset store;
 * loadTexture picks the file and hands it to one of two loaders. Loaders report failure by
 * returning null with a message in `error`, which the Codec passes to its context.
 */
#include "platform/render/texture.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/image/sprite.h"

namespace hb {

std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, const std::string& name,
                                         std::string& error) {
    std::vector<char> bytes;
    auto t = std::make_shared<Texture>();
    std::string why;
    if (!readFileBytes(file, bytes, &why)) {
        error = "texture \"" + name + "\": " + why;
        return nullptr;
    }
    if (!decodeImageRgba(bytes.data(), bytes.size(), t->width, t->height, t->pixels, why)) {
        error = "texture \"" + name + "\": " + file.string() + ": " + why;
        return nullptr;
    }
    // The asset name, not the path: the Codec writes it back to scene data as the reference.
    t->name = name;
    return t;
}

std::shared_ptr<Texture> makeRenderTexture(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    // A request for 0 by 5000 becomes 1 by 4096 without an error, whereas loadRenderTexture
    // refuses such sizes before it calls this.
    t->width = std::clamp(width, 1, 4096);
    t->height = std::clamp(height, 1, 4096);
    t->renderTarget = true;
    return t;
}

namespace {

// content/textures/<name>.json: {"width": W, "height": H}.
std::shared_ptr<Texture> loadRenderTexture(const std::filesystem::path& file, const std::string& name,
                                           std::string& error) {
    const std::string where = "texture \"" + name + "\": " + file.string() + ": ";
    Json doc;
    if (std::string why; !readJsonFile(file, doc, why)) {
        error = "texture \"" + name + "\": " + why;
        return nullptr;
    }
    if (!doc.is_object()) {
        error = where + "expected a JSON object {\"width\": W, \"height\": H}";
        return nullptr;
    }
    // Zero marks a key not yet seen, which works because accepted values start at 1: {"width":
    // 256} leaves size[1] at 0 and reports height as missing.
    int size[2] = {0, 0};
    const char* keys[2] = {"width", "height"};
    for (const auto& [key, value] : doc.items()) {
        const std::string& name = key;  // a lambda may not name a structured binding before clang 16
        const auto k = std::find_if(std::begin(keys), std::end(keys), [&](const char* n) { return name == n; });
        if (k == std::end(keys)) {
            error = where + "unknown key \"" + key + "\"";
            return nullptr;
        }
        // The type test comes first, so the number is read only from an integer; 256.0 is refused.
        // Reading it as long long keeps 4294967297 from wrapping to 1 and passing.
        if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 4096) {
            error = where + key + ": expected a whole number of pixels from 1 to 4096";
            return nullptr;
        }
        size[k - std::begin(keys)] = value.get<int>();
    }
    for (int i = 0; i < 2; ++i)
        if (!size[i]) {
            error = where + keys[i] + " is missing";
            return nullptr;
        }
    return makeRenderTexture(size[0], size[1], name);
}

}  // namespace

std::shared_ptr<Texture> loadTexture(const std::filesystem::path& contentDir, const std::string& name,
                                     std::string& error) {
    static const char* const extensions[] = {".png", ".jpg", ".jpeg"};
    std::error_code ec;
    for (const char* ext : extensions) {
        const auto file = contentDir / "textures" / (name + ext);
        // The first file that exists decides, in the order of the list: a .png that cannot be
        // decoded is an error, even with a .jpg beside it.
        if (std::filesystem::is_regular_file(file, ec)) return loadTextureFile(file, name, error);
    }
    const auto target = contentDir / "textures" / (name + ".json");
    if (std::filesystem::is_regular_file(target, ec)) return loadRenderTexture(target, name, error);
    error = "texture \"" + name + "\": no image file " + (contentDir / "textures" / name).string() +
            ".png (or .jpg), nor a render texture " + name + ".json";
    return nullptr;
}

void Codec<std::shared_ptr<Texture>>::read(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a texture name or null, got ") + codec::jsonKind(j));
        return;
    }
    if (!ctx.assets()) {
        ctx.error("no asset store to load texture \"" + j.get<std::string>() + "\"");
        return;
    }
    std::string error;
    // A failed load leaves `out` null, while the wrong type or a missing store, handled above,
    // leaves its earlier value in place.
    out = ctx.assets()->get<Texture>(j.get<std::string>(), error);
    if (!out) ctx.error(error);
}

}  // namespace hb

namespace hb {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The product is taken in size_t, so large sizes do not overflow int. A 2 by 2 picture needs
    // 16 bytes; a longer buffer is accepted and its tail ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        error = file.string() + ": no picture to write";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = file.string() + ": the PNG cannot be written";
        return false;
    }
    return true;
}

}  // namespace hb
