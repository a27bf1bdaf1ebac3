// Image decoding — PNG and JPEG into RGBA pixels, for shipped pictures and for icons
// that arrive from a server (untrusted).
//
// Only PNG and JPEG are decoded, recognised by their signatures (never by the file
// name), with libspng and libturbojpeg. The dimensions are read first: a picture over
// the pixel cap is refused before any pixel memory is taken. Two caps, both settings:
// one for the game's own pictures, a much smaller one for icons from a server. Every
// refusal comes back as a value with a one-line reason; nothing is thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hb {

enum class ImageFormat { Unknown, Png, Jpeg };

// From the first bytes.
ImageFormat imageFormatOf(const void* bytes, std::size_t size);

struct ImageCaps {
    // Shipped sprites and textures: 4096 × 4096.
    std::uint64_t maxPixels = 4096ull * 4096ull;
    // Icons downloaded at run time: 512 × 512.
    std::uint64_t maxIconPixels = 512ull * 512ull;
};

// The caps in force for this process (settings "maxImagePixels" and "maxIconPixels").
ImageCaps& imageCaps();

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA, rows from the top
};

// The width and height from the header alone, no pixel decoded; false with `why` when
// the bytes are not a PNG or JPEG whose header reads.
bool readImageSize(const void* bytes, std::size_t size, int& width, int& height, std::string& why);

// Decodes PNG or JPEG bytes of at most `maxPixels` pixels; false with `why` otherwise.
bool decodeImage(const void* bytes, std::size_t size, std::uint64_t maxPixels, DecodedImage& out, std::string& why);

// The same with the cap for the game's own pictures (sprites and render textures).
bool decodeImageRgba(const void* bytes, std::size_t size, int& width, int& height, std::vector<std::uint8_t>& pixels,
                     std::string& why);

}  // namespace hb
