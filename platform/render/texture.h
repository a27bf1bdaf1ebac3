// Texture — a picture that materials sample, loaded by name.
//
// The loader reads content/textures/<name>.png (or .jpg, .jpeg) and decodes
// it to 8-bit RGBA at once, so a file that cannot be decoded is an error when it is
// loaded, naming the asset, never a fault later. Code may also make textures by hand
// (generated or downloaded pictures).
// A render texture is a texture that cameras draw into (Camera::targetTexture) and
// materials sample like any other; its pixels live on the graphics side only. It is
// content/textures/<name>.json, {"width": W, "height": H} (1..4096 pixels each), or
// made in code with makeRenderTexture. Every camera and material naming it shares it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/registry.h"

namespace hb {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
    bool renderTarget = false;         // a render texture: drawn by cameras, no pixels here
};

// A render texture of `width`×`height` pixels (each clamped to 1..4096).
std::shared_ptr<Texture> makeRenderTexture(int width, int height, std::string name = {});

// Decodes an image file; nullptr with `error` naming the file when it cannot.
std::shared_ptr<Texture> loadTextureFile(const std::filesystem::path& file, const std::string& name,
                                         std::string& error);
// Writes RGBA pixels (rows from the top) as a PNG; false with `error` naming the file.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
// The texture `name` from `<contentDir>/textures/`.
std::shared_ptr<Texture> loadTexture(const std::filesystem::path& contentDir, const std::string& name,
                                     std::string& error);

// Scene data: a texture name (a picture or a render texture) or null.
template <>
struct Codec<std::shared_ptr<Texture>> {
    static void read(const Json& j, std::shared_ptr<Texture>& out, LoadContext& ctx);
    static Json write(const std::shared_ptr<Texture>& t) { return t ? Json(t->name) : Json(nullptr); }
};

}  // namespace hb
