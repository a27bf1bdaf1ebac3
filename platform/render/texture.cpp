#include "platform/render/texture.h"

#include "platform/ui/sprite.h"

namespace hb {

std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::vector<char> bytes;
    auto t = std::make_shared<Texture>();
    std::string why = "the file cannot be read";
    if (!readFileBytes(file, bytes) || !decodeImageRgba(bytes.data(), bytes.size(), t->width, t->height, t->pixels, why)) {
        error = "texture \"" + name + "\": " + file.string() + ": " + why;
        return nullptr;
    }
    t->name = name;
    return t;
}

std::shared_ptr<Texture> loadTexture(const std::filesystem::path& contentDir, const std::string& name, std::string& error) {
    static const char* const extensions[] = {".png", ".jpg", ".jpeg"};
    std::error_code ec;
    for (const char* ext : extensions) {
        const auto file = contentDir / "textures" / (name + ext);
        if (std::filesystem::is_regular_file(file, ec)) return loadTextureFile(file, name, error);
    }
    error = "texture \"" + name + "\": no image file " + (contentDir / "textures" / name).string() + ".png (or .jpg)";
    return nullptr;
}

}  // namespace hb
