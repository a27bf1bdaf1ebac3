// Sprite — a picture for the UI and sprite renderers, decoded once and shared.
//
// The asset store loads a sprite named N from content/sprites/N.png (N may name a
// subfolder, never leave the content folder). Pixels are RGBA, 8 bits a channel, rows
// from the top. A file that is missing or cannot be decoded is a load error that names
// the asset and the file; so is a name that would leave the sprites folder. Pictures
// that arrive at run time (web images) are decoded with decodeSprite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hb {

class AssetStore;

struct Sprite {
    std::string name;
    int width = 0;  // pixels
    int height = 0;
    std::vector<std::uint8_t> pixels{};  // width * height * 4; empty for sprites made in code
    float pixelsPerUnit = 100;         // for sprite renderers in the 3D world
};

// Decodes PNG, JPEG, TGA or BMP bytes into RGBA pixels (rows from the top); false with
// `why` when it cannot. Shared by sprites and render textures.
bool decodeImageRgba(const void* bytes, std::size_t size, int& width, int& height, std::vector<std::uint8_t>& pixels,
                     std::string& why);
// Reads a whole file; false when it cannot be read.
bool readFileBytes(const std::filesystem::path& file, std::vector<char>& bytes);

// Decodes PNG, JPEG, TGA or BMP bytes; nullptr with `error` naming `name` when it cannot.
std::shared_ptr<Sprite> decodeSprite(const std::string& name, const void* bytes, std::size_t size, std::string& error);
std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& name, std::string& error);
// Makes the store load sprites from <content>/sprites/<name>.png.
void installSpriteLoader(AssetStore& assets);

}  // namespace hb
