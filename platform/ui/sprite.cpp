/*
 * Turns image bytes from memory or disk into shared RGBA sprites and plugs that path into the
 * asset store. A load by name passes the name check, reads the file, decodes it and wraps the
 * pixels in a Sprite. Each stage reports failure through its return value and a message, to which
 * the callers add the sprite name and file.
 */
#include "platform/ui/sprite.h"

#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "platform/data/assets.h"

namespace hb {

bool decodeImageRgba(const void* bytes, std::size_t size, int& width, int& height, std::vector<std::uint8_t>& pixels,
                     std::string& why) {
    // stb_image takes the length as an int, so a larger buffer is refused before the cast below
    // could wrap it.
    if (!bytes || size == 0 || size > std::size_t(std::numeric_limits<int>::max())) {
        why = "no image data";
        return false;
    }
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; `channels` receives the file's
    // own count and is not used.
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        why = std::string("the image cannot be decoded (") + (reason ? reason : "unknown reason") + ")";
        return false;
    }
    // Copied out because stb_image owns its buffer and must free it. A 2 x 3 picture gives 24
    // bytes.
    pixels.assign(data, data + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(data);
    return true;
}

bool readFileBytes(const std::filesystem::path& file, std::vector<char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::shared_ptr<Sprite> decodeSprite(const std::string& name, const void* bytes, std::size_t size, std::string& error) {
    auto s = std::make_shared<Sprite>();
    std::string why;
    if (!decodeImageRgba(bytes, size, s->width, s->height, s->pixels, why)) {
        error = "sprite \"" + name + "\": " + why;
        return nullptr;
    }
    s->name = name;
    return s;
}

std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::vector<char> bytes;
    if (!readFileBytes(file, bytes)) {
        error = "sprite \"" + name + "\": no file " + file.string();
        return nullptr;
    }
    std::string why;
    auto s = decodeSprite(name, bytes.data(), bytes.size(), why);
    // `why` already names the sprite, so only the file is added.
    if (!s) error = why + " in " + file.string();
    return s;
}

namespace {
// A plain relative name: no root, no "..", so the file stays inside the sprites folder.
bool plainName(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compares whole path parts: "icons/a..b" passes, "icons/../x" does not.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void installSpriteLoader(AssetStore& assets) {
    // The loader keeps this pointer, so the store must stay at its address while the loader can
    // run.
    AssetStore* store = &assets;
    assets.setLoader<Sprite>([store](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
        if (!plainName(name)) {
            error = "sprite \"" + name + "\": not a name inside the sprites folder";
            return nullptr;
        }
        return loadSpriteFile(store->contentDir() / "sprites" / (name + ".png"), name, error);
    });
}

}  // namespace hb
