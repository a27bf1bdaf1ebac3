#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace hb {

void AudioClip::updateLength() {
    length = frequency > 0 ? float(double(frames()) / frequency) : 0;
}

std::shared_ptr<AudioClip> makeToneClip(std::string name, float seconds, float hertz, float amplitude, int frequency,
                                        int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency > 0 ? frequency : 44100;
    clip->channels = channels == 2 ? 2 : 1;
    const auto frames = std::size_t(std::max(0.0f, seconds) * float(clip->frequency));
    clip->samples.resize(frames * std::size_t(clip->channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2 * std::numbers::pi * hertz * double(i) / clip->frequency));
        for (int c = 0; c < clip->channels; ++c) clip->samples[i * std::size_t(clip->channels) + std::size_t(c)] = v;
    }
    clip->updateLength();
    return clip;
}

namespace {

// The highest rate we accept: anything above is a damaged header, not a recording.
constexpr std::uint32_t kMaxFrequency = 384000;

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// NaN or infinity would poison every mix it reaches.
float sane(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::uint8_t* d = bytes.data();
    const std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    const std::uint8_t* fmt = nullptr;
    std::size_t fmtSize = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    while (at + 8 <= n) {
        const std::uint8_t* chunk = d + at;
        const std::size_t size = le32(chunk + 4);
        const std::size_t available = n - at - 8;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (size > available) {
            if (isData) {
                error = "truncated: the data chunk declares " + std::to_string(size) + " bytes, the file holds " +
                        std::to_string(available);
                return nullptr;
            }
            // A damaged chunk after the samples costs nothing; before them it is fatal.
            if (data && fmt) break;
            error = "truncated: chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" runs past the end";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = chunk + 8;
            fmtSize = size;
        } else if (isData) {
            data = chunk + 8;
            dataSize = size;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!fmt) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    if (fmtSize < 16) {
        error = "fmt chunk too short (" + std::to_string(fmtSize) + " bytes)";
        return nullptr;
    }
    std::uint16_t format = le16(fmt);
    const int channels = le16(fmt + 2);
    const std::uint32_t frequency = le32(fmt + 4);
    const int blockAlign = le16(fmt + 12);
    const int bits = le16(fmt + 14);
    if (format == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format's first two bytes
        if (fmtSize < 40) {
            error = "extensible fmt chunk too short (" + std::to_string(fmtSize) + " bytes)";
            return nullptr;
        }
        format = le16(fmt + 24);
    }
    if (format != 1 && format != 3) {
        error = "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)";
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (frequency == 0 || frequency > kMaxFrequency) {
        error = "bad sample rate " + std::to_string(frequency);
        return nullptr;
    }
    const bool pcm8 = format == 1 && bits == 8, pcm16 = format == 1 && bits == 16, f32 = format == 3 && bits == 32;
    if (!pcm8 && !pcm16 && !f32) {
        error = std::string("unsupported sample size: ") + std::to_string(bits) + "-bit " + (format == 1 ? "PCM" : "float") +
                " (8 or 16-bit PCM, 32-bit float only)";
        return nullptr;
    }
    const int bytesPerSample = bits / 8;
    if (blockAlign != channels * bytesPerSample) {
        error = "inconsistent block size " + std::to_string(blockAlign);
        return nullptr;
    }
    const std::size_t frames = dataSize / std::size_t(blockAlign);  // a trailing partial frame is dropped
    if (frames == 0) {
        error = "no samples";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->frequency = int(frequency);
    clip->samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        const std::uint8_t* s = data + i * std::size_t(bytesPerSample);
        if (pcm8) clip->samples[i] = (float(s[0]) - 128.0f) / 128.0f;
        else if (pcm16) clip->samples[i] = float(std::int16_t(le16(s))) / 32768.0f;
        else {
            const std::uint32_t u = le32(s);
            float v;
            std::memcpy(&v, &u, sizeof v);
            clip->samples[i] = sane(v);
        }
    }
    clip->updateLength();
    return clip;
}

namespace {

const char* vorbisErrorText(int code) {
    switch (code) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses a Vorbis feature the decoder lacks (floor 0)";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "truncated";
        case VORBIS_invalid_setup: return "invalid Vorbis setup header";
        case VORBIS_invalid_stream: return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern: return "not an Ogg stream (no OggS page)";
        case VORBIS_invalid_stream_structure_version: return "unsupported Ogg version";
        case VORBIS_continued_packet_flag_invalid: return "corrupt Ogg page";
        case VORBIS_incorrect_stream_serial_number: return "mixed Ogg streams";
        case VORBIS_invalid_first_page: return "invalid first Ogg page";
        case VORBIS_bad_packet_type: return "not a Vorbis stream";
        case VORBIS_cant_find_last_page: return "no last Ogg page";
        case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
        default: return "undecodable";
    }
}

std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04c11db7u : 0u);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The checksum field itself (bytes 22..25) counts as zero.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : p[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Every page whole and intact, and the last one flagged end-of-stream.
// The decoder trusts its input and would quietly hand back whatever came before a cut
// or a damaged page; checking first turns both into a clear fault.
bool checkOggPages(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::size_t n = bytes.size();
    std::size_t at = 0;
    bool ended = false;
    while (at < n) {
        const std::uint8_t* p = bytes.data() + at;
        if (n - at < 27 || std::memcmp(p, "OggS", 4) != 0) {
            error = at == 0 || n - at >= 27 ? "corrupt Ogg page at byte " + std::to_string(at)
                                            : "truncated: the last Ogg page is cut short";
            return false;
        }
        const std::size_t segments = p[26];
        std::size_t body = 0;
        if (n - at >= 27 + segments)
            for (std::size_t s = 0; s < segments; ++s) body += p[27 + s];
        const std::size_t size = 27 + segments + body;
        if (n - at < 27 + segments || n - at < size) {
            error = "truncated: the Ogg page at byte " + std::to_string(at) + " is cut short";
            return false;
        }
        if (p[4] != 0 || oggCrc(p, size) != le32(p + 22)) {
            error = "corrupt Ogg page at byte " + std::to_string(at) + " (checksum)";
            return false;
        }
        ended = (p[5] & 0x04) != 0;
        at += size;
    }
    if (!ended) {
        error = "truncated: the Ogg stream has no last page";
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        error = "not an Ogg file (no OggS header)";
        return nullptr;
    }
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        error = "file too large";
        return nullptr;
    }
    if (!checkOggPages(bytes, error)) return nullptr;
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
    if (!v) {
        error = std::string("Ogg Vorbis: ") + vorbisErrorText(code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(v);
        error = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (info.sample_rate == 0 || info.sample_rate > kMaxFrequency) {
        stb_vorbis_close(v);
        error = "bad sample rate " + std::to_string(info.sample_rate);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = info.channels;
    clip->frequency = int(info.sample_rate);
    if (const unsigned total = stb_vorbis_stream_length_in_samples(v); total > 0 && total < (1u << 28))
        clip->samples.reserve(std::size_t(total) * std::size_t(info.channels));
    std::vector<float> block(4096 * std::size_t(info.channels));
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(v, info.channels, block.data(), int(block.size()));
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got) * info.channels);
    }
    const int late = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (late != VORBIS__no_error && late != VORBIS_need_more_data && late != VORBIS_unexpected_eof) {
        error = std::string("Ogg Vorbis: ") + vorbisErrorText(late);
        return nullptr;
    }
    if (clip->samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    for (float& s : clip->samples) s = sane(s);
    clip->updateLength();
    return clip;
}

}  // namespace hb
