// Sound bytes as a clip file: WAV, or Ogg Vorbis decoded whole or streamed to its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    (void)hb::decodeWav(bytes, error);
    auto clip = hb::loadOggVorbis(std::vector<std::uint8_t>(data, data + size), error);
    if (clip && clip->streamed()) {
        if (auto stream = clip->openStream(error)) {
            std::vector<float> block(4096 * std::size_t(clip->channels));
            while (stream->read(block.data(), 4096, error) > 0) {
            }
        }
    }
    return 0;
}
