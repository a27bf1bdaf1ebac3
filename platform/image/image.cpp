/*
 * Turns PNG or JPEG bytes into tightly packed RGBA pixels, or just reads their size, and answers a
 * refusal with false and a reason. The leading bytes pick the library; an open helper then starts
 * a decoder and reads the header, which is as far as a size query goes. Full decoding continues
 * only when the header's pixel count is within the caller's cap, so a tiny file that claims a huge
 * picture costs no pixel memory. Decoder handles are owned by smart pointers, which free them on
 * every return path. The only state kept between calls is the cap settings.
 */
#include "platform/image/image.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstring>
#include <limits>
#include <memory>

namespace hb {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

// Text chunks, colour profiles and the like are never used; they may not take much.
constexpr std::size_t kMaxPngChunkBytes = 1u << 20;
// In bytes, 1,048,576 for one chunk and 4,194,304 for the stored chunks together.
constexpr std::size_t kMaxPngChunkCache = 4u << 20;

std::string tooLarge(std::uint64_t w, std::uint64_t h, std::uint64_t cap) {
    return "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over the cap of " +
           std::to_string(cap) + " pixels";
}

using PngContext = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

// A decoder on `bytes` with its header read; nullptr with `why` when it does not read.
PngContext openPng(const unsigned char* bytes, std::size_t size, spng_ihdr& ihdr, std::string& why) {
    PngContext ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) {
        why = "the PNG decoder could not start";
        return ctx;
    }
    // The limits have to be in place before any chunk is read. The buffer is used where it lies,
    // not copied, so `bytes` must stay valid as long as the context is in use.
    spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCache);
    int err = spng_set_png_buffer(ctx.get(), bytes, size);
    // Runs only if the step before gave 0, so `err` keeps the first failure.
    if (!err) err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err) {
        why = std::string("a broken PNG (") + spng_strerror(err) + ")";
        ctx.reset();
    }
    return ctx;
}

using JpegDecoder = std::unique_ptr<void, int (*)(tjhandle)>;

// A decoder and the picture's size from its header; nullptr with `why` when it does not read.
JpegDecoder openJpeg(const unsigned char* bytes, std::size_t size, int& w, int& h, std::string& why) {
    JpegDecoder tj(nullptr, tjDestroy);
    // TurboJPEG takes the length as unsigned long, which has 32 bits on Windows; without this
    // check the casts here and in decodeJpeg could cut a longer size short.
    if (size > std::numeric_limits<unsigned long>::max()) {
        why = "the JPEG is too large";
        return tj;
    }
    tj.reset(tjInitDecompress());
    if (!tj) {
        why = "the JPEG decoder could not start";
        return tj;
    }
    int subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), bytes, (unsigned long)size, &w, &h, &subsampling, &colourspace) != 0) {
        // The message comes from the handle, so it is copied into `why` before the reset destroys
        // the decoder.
        why = std::string("a broken JPEG (") + tjGetErrorStr2(tj.get()) + ")";
        tj.reset();
    } else if (w <= 0 || h <= 0) {
        why = "a broken JPEG (no pixels)";
        tj.reset();
    }
    return tj;
}

bool decodePng(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels, DecodedImage& out,
               std::string& why) {
    spng_ihdr ihdr{};
    PngContext ctx = openPng(bytes, size, ihdr, why);
    if (!ctx) return false;
    // Both sides have 32 bits, so the 64-bit product cannot wrap. A count equal to the cap passes:
    // with a cap of 16,777,216, 4096 x 4096 is decoded and 4097 x 4096 is refused.
    if (std::uint64_t(ihdr.width) * ihdr.height > maxPixels) {
        why = tooLarge(ihdr.width, ihdr.height, maxPixels);
        return false;
    }
    std::size_t need = 0;
    int err = 0;
    if ((err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &need)) == 0) {
        out.pixels.resize(need);
        err = spng_decode_image(ctx.get(), out.pixels.data(), need, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (err) {
        // Drops a partly written picture. The width and height are set only on success, so they
        // still hold the 0 that decodeImage put there.
        out.pixels.clear();
        why = std::string("a broken PNG (") + spng_strerror(err) + ")";
        return false;
    }
    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    return true;
}

bool decodeJpeg(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels, DecodedImage& out,
                std::string& why) {
    int w = 0, h = 0;
    JpegDecoder tj = openJpeg(bytes, size, w, h, why);
    if (!tj) return false;
    if (std::uint64_t(w) * std::uint64_t(h) > maxPixels) {
        why = tooLarge(std::uint64_t(w), std::uint64_t(h), maxPixels);
        return false;
    }
    // Four bytes a pixel, so 512 x 512 takes 1,048,576. The pitch of 0 passed below means rows of
    // exactly w * 4 bytes, which matches this size.
    out.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    // A damaged file stops at its first warning rather than showing a half picture, and a
    // progressive file with endless scans is refused rather than decoded for minutes.
    if (tjDecompress2(tj.get(), bytes, (unsigned long)size, out.pixels.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        out.pixels.clear();
        why = std::string("a broken JPEG (") + tjGetErrorStr2(tj.get()) + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    return true;
}

}  // namespace

// The length is tested before each compare, so input shorter than a signature is not read past its
// end and comes out as Unknown. A match says nothing about whether the rest of the data decodes.
ImageFormat imageFormatOf(const void* bytes, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    if (!b) return ImageFormat::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(b, kPngSignature, sizeof kPngSignature) == 0)
        return ImageFormat::Png;
    if (size >= sizeof kJpegSignature && std::memcmp(b, kJpegSignature, sizeof kJpegSignature) == 0)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

// Built on the first call. Callers get the object itself, so a changed cap applies from the next
// decode that reads it.
ImageCaps& imageCaps() {
    static ImageCaps caps;
    return caps;
}

bool readImageSize(const void* bytes, std::size_t size, int& width, int& height, std::string& why) {
    width = height = 0;
    if (!bytes || size == 0) {
        why = "no image data";
        return false;
    }
    const auto* b = static_cast<const unsigned char*>(bytes);
    switch (imageFormatOf(bytes, size)) {
        case ImageFormat::Png: {
            spng_ihdr ihdr{};
            // The context is freed as soon as the condition has been evaluated; `ihdr` is a
            // separate struct and stays usable.
            if (!openPng(b, size, ihdr, why)) return false;
            // PNG sides are unsigned 32-bit values, and one above 2,147,483,647 would not fit the
            // int results.
            if (ihdr.width > std::uint32_t(std::numeric_limits<int>::max()) ||
                ihdr.height > std::uint32_t(std::numeric_limits<int>::max())) {
                why = "a broken PNG (a side over 2^31 pixels)";
                return false;
            }
            width = int(ihdr.width);
            height = int(ihdr.height);
            return true;
        }
        case ImageFormat::Jpeg:
            return bool(openJpeg(b, size, width, height, why));
        case ImageFormat::Unknown:
            break;
    }
    why = "not a PNG or JPEG image";
    return false;
}

bool decodeImage(const void* bytes, std::size_t size, std::uint64_t maxPixels, DecodedImage& out, std::string& why) {
    // Empties a reused `out` first, so a refusal leaves no size or pixels from an earlier picture.
    out = {};
    if (!bytes || size == 0) {
        why = "no image data";
        return false;
    }
    const auto* b = static_cast<const unsigned char*>(bytes);
    switch (imageFormatOf(bytes, size)) {
        case ImageFormat::Png:
            return decodePng(b, size, maxPixels, out, why);
        case ImageFormat::Jpeg:
            return decodeJpeg(b, size, maxPixels, out, why);
        case ImageFormat::Unknown:
            break;
    }
    why = "not a PNG or JPEG image";
    return false;
}

bool decodeImageRgba(const void* bytes, std::size_t size, int& width, int& height, std::vector<std::uint8_t>& pixels,
                     std::string& why) {
    // Decoding into a local keeps the caller's width, height and pixels unchanged on failure,
    // unlike decodeImage, which empties its output.
    DecodedImage image;
    if (!decodeImage(bytes, size, imageCaps().maxPixels, image, why)) return false;
    width = image.width;
    height = image.height;
    pixels = std::move(image.pixels);
    return true;
}

}  // namespace hb
