#include "platform/render/texture.h"

#include <stb_image.h>

namespace hb {

std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "texture \"" + name + "\": " + file.string() + " cannot be decoded (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> loadTexture(const std::filesystem::path& contentDir, const std::string& name, std::string& error) {
    static const char* const extensions[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};
    std::error_code ec;
    for (const char* ext : extensions) {
        const auto file = contentDir / "textures" / (name + ext);
        if (std::filesystem::is_regular_file(file, ec)) return loadTextureFile(file, name, error);
    }
    error = "texture \"" + name + "\": no image file " + (contentDir / "textures" / name).string() + ".png (or .jpg, .tga, .bmp)";
    return nullptr;
}

}  // namespace hb
