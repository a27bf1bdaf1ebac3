#include "platform/render/texture.h"

#include <stb/stb_image_write.h>

#include "platform/image/sprite.h"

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

namespace hb {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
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
