// Font — a typeface for UI texts, read once and shared.
//
// The asset store loads a font named N from content/fonts/N.otf, or else N.ttf (N never
// leaves the fonts folder). The loader reads the whole file and checks that it is an
// OpenType or TrueType font; a missing file, one too large or one of another kind is a
// load error that names the font and the file, so a scene naming it does not load.
// Drawing (glyphs, sizes) is the renderer's; a Text without a font uses the renderer's
// own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace hb {

class AssetStore;

struct Font {
    std::string name;
    std::string bytes;  // the whole font file
};

inline constexpr std::size_t kMaxFontFileBytes = 32u << 20;

// A font file, or nullptr with `error` naming `name` and the file.
std::shared_ptr<Font> loadFontFile(const std::filesystem::path& file, const std::string& name, std::string& error);
// Makes the store load fonts from <content>/fonts/<name>.otf or .ttf.
void installFontLoader(AssetStore& assets);

}  // namespace hb
