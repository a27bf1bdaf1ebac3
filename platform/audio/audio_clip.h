// AudioClip — decoded sound, and the decoders that make it.
//
// A clip is immutable once made: interleaved float samples in -1..1 at its own rate,
// one or two channels. Decoding never throws and never crashes on bad bytes: a WAV
// (PCM 8 or 16 bit, float 32 bit; plain or extensible format) or Ogg Vorbis file that
// is truncated, malformed or of an unsupported kind gives nullptr and a one-line reason.
// Ogg Vorbis is decoded by libvorbisfile. A clip decoded whole may be at most
// kMaxDecodedSeconds long and kMaxDecodedSamples large; an Ogg clip longer than kStreamAboveSeconds (music) is not
// decoded at load: it keeps its file and is decoded as it plays (openStream), up to
// kMaxStreamedSeconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hb {

inline constexpr float kMaxDecodedSeconds = 120;
// And at most this many samples (64 MB of floats), whatever the rate.
inline constexpr std::size_t kMaxDecodedSamples = 16u << 20;
inline constexpr float kStreamAboveSeconds = 20;
inline constexpr float kMaxStreamedSeconds = 3600;

// Decodes a streamed clip as it plays; one per playing voice.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Up to `frames` interleaved frames into `out`; 0 at the end, -1 (with `error`) on a
    // fault found part way.
    virtual long read(float* out, long frames, std::string& error) = 0;
    // To `frame` from the start; false when the stream cannot go there.
    virtual bool seek(std::uint64_t frame) = 0;
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1; empty when streamed
    // The file of a streamed clip, and its length in frames.
    std::shared_ptr<const std::vector<std::uint8_t>> encoded;
    std::uint64_t streamFrames = 0;

    bool streamed() const { return encoded != nullptr; }
    std::size_t frames() const {
        if (streamed()) return std::size_t(streamFrames);
        return channels > 0 ? samples.size() / std::size_t(channels) : 0;
    }
    // Fills length from the samples, rate and channels (for clips made in code).
    void updateLength();
    // A decoder over a streamed clip's file (nullptr with `error` otherwise).
    std::unique_ptr<AudioStream> openStream(std::string& error) const;
};

// A clip made in code: `seconds` of a sine tone on every channel (tests, placeholders).
std::shared_ptr<AudioClip> makeToneClip(std::string name, float seconds, float hertz, float amplitude,
                                        int frequency = 44100, int channels = 1);

std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string& error);
// Decodes the whole file (no streaming), up to kMaxDecodedSeconds.
std::shared_ptr<AudioClip> decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error);
// A clip from an Ogg Vorbis file: decoded whole, or streamed when it is long.
std::shared_ptr<AudioClip> loadOggVorbis(std::vector<std::uint8_t> bytes, std::string& error);

}  // namespace hb
