// Image bytes as a server would send an icon, and as a shipped texture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/image.h"
#include "platform/image/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)hb::decodeSprite("fuzz", data, size, error);
    hb::DecodedImage image;
    // The shipped cap, kept smaller so that one input cannot take the fuzzer's memory.
    (void)hb::decodeImage(data, size, 1024 * 1024, image, error);
    return 0;
}
