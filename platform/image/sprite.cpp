/*
 * Builds shared sprites from image bytes, either handed over in memory or read from a file. Both
 * ways end in one decoding helper and differ in the pixel cap they pass: the small icon cap for
 * bytes in memory, the larger one for files. Failures come back as a null pointer with a message,
 * except on the icon path that logs and substitutes a shared placeholder.
 */
#include "platform/image/sprite.h"

#include "platform/core/log.h"
#include "platform/core/read_limits.h"
#include "platform/data/assets.h"

namespace hb {

bool readFileBytes(const std::filesystem::path& file, std::vector<char>& bytes, std::string* error) {
    std::string text;
    if (const ReadResult r = readRegularFile(file, kMaxImageFileBytes, text); !r.ok()) {
        if (error) *error = r.status == ReadStatus::Missing ? "no file " + file.string() : readFault(file, r);
        return false;
    }
    // Reached only after a full read, so a failed one leaves `bytes` as it was. For a moment the
    // contents exist twice, in `text` and here.
    bytes.assign(text.begin(), text.end());
    return true;
}

namespace {
std::shared_ptr<Sprite> decodeWithCap(const std::string& name, const void* bytes, std::size_t size,
                                      std::uint64_t maxPixels, std::string& error) {
    DecodedImage image;
    std::string why;
    if (!decodeImage(bytes, size, maxPixels, image, why)) {
        error = "sprite \"" + name + "\": " + why;
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = image.width;
    s->height = image.height;
    s->pixels = std::move(image.pixels);
    return s;
}
}  // namespace

std::shared_ptr<Sprite> decodeSprite(const std::string& name, const void* bytes, std::size_t size, std::string& error) {
    return decodeWithCap(name, bytes, size, imageCaps().maxIconPixels, error);
}

std::shared_ptr<Sprite> placeholderSprite() {
    // Made on the first call, then handed to every caller as the same object, so changing its
    // pixels would change it everywhere.
    static const std::shared_ptr<Sprite> placeholder = [] {
        auto s = std::make_shared<Sprite>();
        s->name = "placeholder";
        s->width = s->height = 8;
        s->pixels.resize(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = &s->pixels[std::size_t(y * 8 + x) * 4];
                // Squares of 4 x 4 pixels: at x = 5, y = 2 the sum is 1 + 0, odd, so magenta; at x
                // = 5, y = 6 it is 1 + 1, even, so grey.
                const bool odd = ((x / 4) + (y / 4)) % 2 != 0;
                p[0] = odd ? 255 : 128;
                p[1] = odd ? 0 : 128;
                p[2] = odd ? 255 : 128;
                p[3] = 255;
            }
        return s;
    }();
    return placeholder;
}

std::shared_ptr<Sprite> decodeIconOrPlaceholder(const std::string& name, const void* bytes, std::size_t size,
                                                Log& log) {
    std::string error;
    // `error` already names the picture, and the result is non-null either way.
    if (auto s = decodeSprite(name, bytes, size, error)) return s;
    log.warning(error + "; showing the placeholder");
    return placeholderSprite();
}

std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& name, std::string& error) {
    std::vector<char> bytes;
    if (std::string why; !readFileBytes(file, bytes, &why)) {
        error = "sprite \"" + name + "\": " + why;
        return nullptr;
    }
    std::string why;
    auto s = decodeWithCap(name, bytes.data(), bytes.size(), imageCaps().maxPixels, why);
    // The decoding message knows only the sprite's name, so the file is added here; a read fault
    // above already names it.
    if (!s) error = why + " in " + file.string();
    return s;
}

void installSpriteLoader(AssetStore& assets) {
    // The loader keeps a bare pointer, so the store must be alive whenever the loader runs.
    AssetStore* store = &assets;
    assets.setLoader<Sprite>([store](const std::string& name, std::string& error) -> std::shared_ptr<Sprite> {
        // Checked before the name becomes part of a path. An accepted "ui/heart" would load
        // sprites/ui/heart.png under the content folder.
        if (!isContentName(name)) {
            error = "sprite \"" + name + "\": not a name inside the sprites folder";
            return nullptr;
        }
        return loadSpriteFile(store->contentDir() / "sprites" / (name + ".png"), name, error);
    });
}

}  // namespace hb
