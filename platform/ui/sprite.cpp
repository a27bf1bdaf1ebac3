#include "platform/ui/sprite.h"

#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "platform/data/assets.h"

namespace hb {

std::shared_ptr<Sprite> decodeSprite(const std::string& name, const void* bytes, std::size_t size, std::string& error) {
    if (!bytes || size == 0 || size > std::size_t(std::numeric_limits<int>::max())) {
        error = "sprite \"" + name + "\": no image data";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "sprite \"" + name + "\": the image cannot be decoded (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    s->pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return s;
}

std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "sprite \"" + name + "\": no file " + file.string();
        return nullptr;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    auto s = decodeSprite(name, bytes.data(), bytes.size(), why);
    if (!s) error = why + " in " + file.string();
    return s;
}

namespace {
// A plain relative name: no root, no "..", so the file stays inside the sprites folder.
bool plainName(const std::string& name) {
    if (name.empty()) return false;
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void installSpriteLoader(AssetStore& assets) {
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
