// Texture — a picture that materials sample, loaded by name.
//
// The loader reads content/textures/<name>.png (or .jpg, .jpeg) and decodes
// it to 8-bit RGBA at once, so a file that cannot be decoded is an error when it is
// loaded, naming the asset, never a fault later. Code may also make textures by hand
// (generated or downloaded pictures).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hb {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
};

// Decodes an image file; nullptr with `error` naming the file when it cannot.
std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, const std::string& name, std::string& error);
// Writes RGBA pixels (rows from the top) as a PNG; false with `error` naming the file.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
// The texture `name` from `<contentDir>/textures/`.
std::shared_ptr<Texture> loadTexture(const std::filesystem::path& contentDir, const std::string& name, std::string& error);

}  // namespace hb
