// AudioClip — decoded sound, and the decoders that make it.
//
// A clip is immutable once made: interleaved float samples in -1..1 at its own rate,
// one or two channels. Decoding never throws and never crashes on bad bytes: a WAV
// (PCM 8 or 16 bit, float 32 bit; plain or extensible format) or Ogg Vorbis file that
// is truncated, malformed or of an unsupported kind gives nullptr and a one-line reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hb {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    // Fills length from the samples, rate and channels (for clips made in code).
    void updateLength();
};

// A clip made in code: `seconds` of a sine tone on every channel (tests, placeholders).
std::shared_ptr<AudioClip> makeToneClip(std::string name, float seconds, float hertz, float amplitude,
                                        int frequency = 44100, int channels = 1);

std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string& error);
std::shared_ptr<AudioClip> decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace hb
