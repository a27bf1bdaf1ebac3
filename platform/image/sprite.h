// Sprite — a picture for the UI and sprite renderers, decoded once and shared.
//
// The asset store loads a sprite named N from content/sprites/N.png (N may name a
// subfolder, never leave the content folder). Pixels are RGBA, 8 bits a channel, rows
// from the top. A file that is missing or cannot be decoded is a load error that names
// the asset and the file; so is a name that would leave the sprites folder. Pictures
// that arrive at run time (icons from a server) are decoded with decodeSprite, under
// the much smaller icon cap; decodeIconOrPlaceholder logs a refused one with its name
// and reason and hands back the placeholder instead. Decoding is platform/image's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace hb {

class AssetStore;
class Log;

struct Sprite {
    std::string name;
    int width = 0;  // pixels
    int height = 0;
    std::vector<std::uint8_t> pixels{};  // width * height * 4; empty for sprites made in code
    float pixelsPerUnit = 100;           // for sprite renderers in the 3D world
};

// Reads a whole regular file of at most kMaxImageFileBytes; false when it cannot, with
// `error` (when given) as "no file <file>" or "<file>: cannot be read (<why>)".
inline constexpr std::size_t kMaxImageFileBytes = 64u << 20;
bool readFileBytes(const std::filesystem::path& file, std::vector<char>& bytes, std::string* error = nullptr);

// Decodes PNG or JPEG bytes from a server under the icon cap; nullptr with `error`
// naming `name` when it cannot.
std::shared_ptr<Sprite> decodeSprite(const std::string& name, const void* bytes, std::size_t size, std::string& error);
// decodeSprite, or else one warning naming the picture and the reason, and the placeholder.
std::shared_ptr<Sprite> decodeIconOrPlaceholder(const std::string& name, const void* bytes, std::size_t size, Log& log);
// A small grey and magenta checkerboard that shows where a picture is missing; shared.
std::shared_ptr<Sprite> placeholderSprite();
// A shipped sprite file, under the cap for the game's own pictures.
std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& name, std::string& error);
// Makes the store load sprites from <content>/sprites/<name>.png.
void installSpriteLoader(AssetStore& assets);

}  // namespace hb
