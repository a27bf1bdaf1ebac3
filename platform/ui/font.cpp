/*
 * Turns a font name into a loaded Font. The loader installed in the asset store checks the name,
 * picks a file and hands it to loadFontFile, which reads the bytes and tests their signature. A
 * failure at any step fills the error text and gives nullptr.
 */
#include "platform/ui/font.h"

#include "platform/core/read_limits.h"
#include "platform/data/assets.h"

namespace hb {

namespace {

// The first four bytes of an OpenType (CFF outlines), TrueType or font collection file.
bool fontSignature(const std::string& b) {
    if (b.size() < 12) return false;
    const std::string tag = b.substr(0, 4);
    // The length is passed because the first tag starts with a zero byte, which would otherwise
    // end the literal at once.
    return tag == std::string("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

}  // namespace

std::shared_ptr<Font> loadFontFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    auto font = std::make_shared<Font>();
    font->name = name;
    if (const ReadResult r = readRegularFile(file, kMaxFontFileBytes, font->bytes); !r.ok()) {
        error = "font \"" + name + "\": " + readFault(file, r);
        return nullptr;
    }
    if (!fontSignature(font->bytes)) {
        error = "font \"" + name + "\": " + file.string() + " is not an OpenType or TrueType font";
        return nullptr;
    }
    return font;
}

void installFontLoader(AssetStore& assets) {
    // The loader keeps this plain pointer, so the store must stay at its address for as long as
    // the loader can run.
    AssetStore* store = &assets;
    assets.setLoader<Font>([store](const std::string& name, std::string& error) -> std::shared_ptr<Font> {
        if (!isContentName(name)) {
            error = "font \"" + name + "\": not a name inside the fonts folder";
            return nullptr;
        }
        const std::filesystem::path dir = store->contentDir() / "fonts";
        // With an error code exists() reports a failure as false instead of throwing, and the .ttf
        // path is tried.
        std::error_code ec;
        const std::filesystem::path otf = dir / (name + ".otf");
        return loadFontFile(std::filesystem::exists(otf, ec) ? otf : dir / (name + ".ttf"), name, error);
    });
}

}  // namespace hb
