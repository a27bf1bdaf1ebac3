/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved floats, and decodes long Ogg files in
 * pieces as they play. WAV bytes are parsed and converted in one function. Ogg bytes first have
 * all their pages checked, then go to a vorbisfile decoder that reads them from memory; a short
 * file is drained into samples, while a long one is only probed and its bytes are kept in the
 * clip. Each stream opened later gets its own decoder and position but shares those bytes.
 * Failures return null and put the reason in `error`.
 */
#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace hb {

// Divides in double so that large frame counts keep their precision: 66150 frames at 44100 Hz give
// 1.5 s. A rate of zero or less gives 0.
void AudioClip::updateLength() { length = frequency > 0 ? float(double(frames()) / frequency) : 0; }

// Bad arguments are replaced, not refused: a rate of zero or less becomes 44100, a channel count
// other than 2 becomes mono, and negative seconds give an empty clip. Half a second at 44100 Hz in
// stereo is 22050 frames, or 44100 samples.
std::shared_ptr<AudioClip> makeToneClip(std::string name, float seconds, float hertz, float amplitude, int frequency,
                                        int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency > 0 ? frequency : 44100;
    clip->channels = channels == 2 ? 2 : 1;
    const auto frames = std::size_t(std::max(0.0f, seconds) * float(clip->frequency));
    clip->samples.resize(frames * std::size_t(clip->channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index each time, so rounding errors do not add up over a
        // long tone.
        const float v = amplitude * float(std::sin(2 * std::numbers::pi * hertz * double(i) / clip->frequency));
        for (int c = 0; c < clip->channels; ++c) clip->samples[i * std::size_t(clip->channels) + std::size_t(c)] = v;
    }
    clip->updateLength();
    return clip;
}

namespace {

// The highest rate we accept: anything above is a damaged header, not a recording.
constexpr std::uint32_t kMaxFrequency = 384000;

// Built byte by byte, so these work at any alignment and on a host of either byte order.
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// NaN or infinity would poison every mix it reaches.
float sane(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// Works in two passes: a walk over the chunks that only notes where fmt and data lie, then, once
// the format has been checked, the conversion to floats. If a chunk kind occurs twice, the later
// one counts.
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
    // Chunks start after the 12 bytes of "RIFF", a size and "WAVE". That overall size is not
    // consulted; the real byte count sets the limits.
    std::size_t at = 12;
    while (at + 8 <= n) {
        const std::uint8_t* chunk = d + at;
        const std::size_t size = le32(chunk + 4);
        // Cannot wrap, because the loop condition guarantees the 8 header bytes. Comparing the
        // declared size with this remainder keeps each accepted chunk inside the buffer.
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
            error =
                "truncated: chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" runs past the end";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = chunk + 8;
            fmtSize = size;
        } else if (isData) {
            data = chunk + 8;
            dataSize = size;
        }
        // A 5-byte chunk advances by 8 + 5 + 1 = 14. If the last chunk lacks its pad byte, `at`
        // ends one past `n` and the loop stops.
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
    // The fields read below end at byte 16.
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
        // The sub-format is a 16-byte identifier starting at byte 24, hence 40.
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
        error = std::string("unsupported sample size: ") + std::to_string(bits) + "-bit " +
                (format == 1 ? "PCM" : "float") + " (8 or 16-bit PCM, 32-bit float only)";
        return nullptr;
    }
    const int bytesPerSample = bits / 8;
    // Also guards the division below: after this test blockAlign is between 1 and 8. Stereo
    // 16-bit, for example, must declare 4.
    if (blockAlign != channels * bytesPerSample) {
        error = "inconsistent block size " + std::to_string(blockAlign);
        return nullptr;
    }
    const std::size_t frames = dataSize / std::size_t(blockAlign);  // a trailing partial frame is dropped
    if (frames == 0) {
        error = "no samples";
        return nullptr;
    }
    // One limit is on time, the other on memory, and either may be reached first. Stereo at 44100
    // Hz meets the 120 s limit at 10,584,000 samples; stereo at 192000 Hz meets the limit of
    // 16,777,216 samples after about 43.7 s.
    if (double(frames) > double(kMaxDecodedSeconds) * frequency ||
        frames * std::size_t(channels) > kMaxDecodedSamples) {
        error = "longer than " + std::to_string(int(kMaxDecodedSeconds)) +
                " s (a long clip must be Ogg Vorbis, which is streamed)";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->frequency = int(frequency);
    clip->samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        const std::uint8_t* s = data + i * std::size_t(bytesPerSample);
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1, 128 becomes 0 and
        // 255 about 0.992. 16-bit samples are signed, and -32768 becomes -1.
        if (pcm8)
            clip->samples[i] = (float(s[0]) - 128.0f) / 128.0f;
        else if (pcm16)
            clip->samples[i] = float(std::int16_t(le16(s))) / 32768.0f;
        else {
            // The bits are assembled as an integer and copied into the float, which avoids an
            // unaligned read and a cast between unrelated pointer types.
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

const char* vorbisErrorText(long code) {
    switch (code) {
        case OV_EREAD:
            return "a read failed";
        case OV_ENOTVORBIS:
            return "not a Vorbis stream";
        case OV_EVERSION:
            return "an unsupported Vorbis version";
        case OV_EBADHEADER:
            return "an invalid Vorbis header";
        case OV_EFAULT:
            return "the decoder failed";
        case OV_HOLE:
            return "data is missing part way (a damaged page)";
        case OV_EBADLINK:
            return "an invalid link in the stream";
        case OV_EINVAL:
            return "an invalid stream";
        case OV_ENOSEEK:
            return "the stream cannot seek";
        case OV_EIMPL:
            return "a Vorbis feature the decoder lacks";
        default:
            return "undecodable";
    }
}

// vorbisfile reads through these from bytes in memory.
struct MemoryFile {
    // Borrowed, not owned: whoever opens the decoder keeps these bytes alive.
    const std::uint8_t* data;
    std::size_t size;
    // Stays within 0..size. memRead subtracts it from `size` without a check, and the result would
    // wrap if it ever went past.
    std::size_t at = 0;
};

// Follows fread: the result counts whole items, not bytes. With 10 bytes left and items of 4, it
// copies 8 bytes and returns 2; 0 tells vorbisfile that the data has ended.
std::size_t memRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (f->size - f->at) / size);
    std::memcpy(out, f->data + f->at, n * size);
    f->at += n * size;
    return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->at) : ogg_int64_t(f->size);
    // Both bounds are tested before base and offset are added, so a wild offset cannot overflow
    // the sum. In a file of 100 bytes at position 40, a relative seek accepts -40 to 60; landing
    // exactly on the end is allowed. A refused seek leaves the position alone.
    if (offset < -base || offset > ogg_int64_t(f->size) - base) return -1;
    f->at = std::size_t(base + offset);
    return 0;
}

long memTell(void* source) { return long(static_cast<MemoryFile*>(source)->at); }

// Working seek and tell functions make vorbisfile treat the source as seekable, which the total
// length and frame seeks depend on. There is no close function because the bytes belong to someone
// else.
const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};

// An open vorbisfile decoder over bytes that outlive it.
class VorbisDecoder final : public AudioStream {
public:
    // To be called once, before read or seek. vorbisfile keeps the address of file_, so the
    // decoder must not move in memory afterwards; its users hold it by unique_ptr.
    bool open(const std::uint8_t* data, std::size_t size, std::string& error) {
        file_ = {data, size};
        const int code = ov_open_callbacks(&file_, &vf_, nullptr, 0, kMemoryCallbacks);
        if (code < 0) {
            error = std::string("Ogg Vorbis: ") + vorbisErrorText(code);
            return false;
        }
        // From here vf_ holds decoder memory. The checks below can simply return false, because
        // the destructor sees this flag and clears it.
        open_ = true;
        const vorbis_info* info = ov_info(&vf_, -1);
        if (!info) {
            error = "Ogg Vorbis: no stream information";
            return false;
        }
        channels_ = info->channels;
        rate_ = info->rate;
        if (channels_ < 1 || channels_ > 2) {
            error = "unsupported channel count " + std::to_string(channels_) + " (mono or stereo only)";
            return false;
        }
        if (rate_ <= 0 || rate_ > long(kMaxFrequency)) {
            error = "bad sample rate " + std::to_string(rate_);
            return false;
        }
        // Counts frames over all links of the file; a negative result is an error code rather than
        // a length.
        const ogg_int64_t total = ov_pcm_total(&vf_, -1);
        if (total < 0) {
            error = std::string("Ogg Vorbis: ") + vorbisErrorText(long(total));
            return false;
        }
        frames_ = std::uint64_t(total);
        return true;
    }
    ~VorbisDecoder() override {
        if (open_) ov_clear(&vf_);
    }

    int channels() const { return channels_; }
    long rate() const { return rate_; }
    std::uint64_t frames() const { return frames_; }

    // ov_read_float may deliver less than asked, so this loops until the request is filled; a
    // short count therefore means the end was reached. A fault returns -1 even if earlier rounds
    // have already written frames to `out`.
    long read(float* out, long frames, std::string& error) override {
        long done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int link = 0;
            // The limit of 4096 also keeps the value within int, whatever `frames` is.
            const long got = ov_read_float(&vf_, &pcm, int(std::min<long>(frames - done, 4096)), &link);
            if (got == 0) break;
            if (got < 0) {
                error = std::string("Ogg Vorbis: ") + vorbisErrorText(got);
                return -1;
            }
            // A chained file may change its layout from one link to the next.
            const vorbis_info* info = ov_info(&vf_, link);
            if (!info || info->channels != channels_ || info->rate != rate_) {
                error = "Ogg Vorbis: the stream changes its channels or rate part way";
                return -1;
            }
            // vorbisfile returns one array per channel; clips interleave them. In stereo with
            // nothing done yet, frame 3 of channel 1 goes to index 3 * 2 + 1 = 7.
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels_; ++c)
                    out[std::size_t(done + i) * std::size_t(channels_) + std::size_t(c)] = sane(pcm[c][i]);
            done += got;
        }
        return done;
    }

    bool seek(std::uint64_t frame) override { return ov_pcm_seek(&vf_, ogg_int64_t(frame)) == 0; }

private:
    MemoryFile file_{nullptr, 0};
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0;
    long rate_ = 0;
    std::uint64_t frames_ = 0;
};

// Ogg's own CRC-32 variant: highest bit first, starting from zero, with no final inversion. The
// common reflected CRC-32, as in zlib, gives different values and cannot replace it.
std::uint32_t oggCrc(const std::uint8_t* p, std::size_t n) {
    // Built on the first call and then shared; initialising a local static is thread-safe.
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
        // 27 bytes is the fixed part of a page header. A wrong signature with room for a header is
        // reported as corruption, a shorter tail after good pages as truncation.
        if (n - at < 27 || std::memcmp(p, "OggS", 4) != 0) {
            error = at == 0 || n - at >= 27 ? "corrupt Ogg page at byte " + std::to_string(at)
                                            : "truncated: the last Ogg page is cut short";
            return false;
        }
        const std::size_t segments = p[26];
        std::size_t body = 0;
        // The segment table is summed only when it lies inside the file; otherwise the size test
        // below reports the cut. A page with segments 255, 255 and 10 has a body of 520 bytes and
        // a size of 27 + 3 + 520 = 550.
        if (n - at >= 27 + segments)
            for (std::size_t s = 0; s < segments; ++s) body += p[27 + s];
        const std::size_t size = 27 + segments + body;
        if (n - at < 27 + segments || n - at < size) {
            error = "truncated: the Ogg page at byte " + std::to_string(at) + " is cut short";
            return false;
        }
        // The size test has to come first, since the checksum runs over the whole page. Byte 4 is
        // the format version, and only 0 is accepted.
        if (p[4] != 0 || oggCrc(p, size) != le32(p + 22)) {
            error = "corrupt Ogg page at byte " + std::to_string(at) + " (checksum)";
            return false;
        }
        // Overwritten on each page, so after the loop it tells about the last page alone.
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

namespace {

// Checks the file and opens a decoder on it; `bytes` must outlive the decoder.
std::unique_ptr<VorbisDecoder> openOgg(std::span<const std::uint8_t> bytes, std::string& error) {
    // Tested apart from the page check so that another kind of file is named as such, not as a
    // corrupt page.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        error = "not an Ogg file (no OggS header)";
        return nullptr;
    }
    if (!checkOggPages(bytes, error)) return nullptr;
    auto decoder = std::make_unique<VorbisDecoder>();
    if (!decoder->open(bytes.data(), bytes.size(), error)) return nullptr;
    return decoder;
}

std::shared_ptr<AudioClip> decodeWhole(VorbisDecoder& decoder, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = decoder.channels();
    clip->frequency = int(decoder.rate());
    // The length in the last page may lie: the cap holds for what is really decoded.
    const auto cap = std::min(std::uint64_t(double(kMaxDecodedSeconds) * double(decoder.rate())),
                              std::uint64_t(kMaxDecodedSamples / std::size_t(clip->channels)));
    // The declared length serves only to reserve memory, and only when it is within the cap, so a
    // false one cannot cause a huge allocation. For stereo at 44100 Hz the cap is 5,292,000
    // frames, set by the time limit.
    if (decoder.frames() <= cap) clip->samples.reserve(std::size_t(decoder.frames()) * std::size_t(clip->channels));
    std::vector<float> block(4096 * std::size_t(clip->channels));
    for (;;) {
        const long got = decoder.read(block.data(), 4096, error);
        if (got < 0) return nullptr;
        if (got == 0) break;
        // Tested before the block is appended, so the samples never grow past the cap.
        if (clip->frames() + std::size_t(got) > cap) {
            error = "decodes to more than " + std::to_string(int(kMaxDecodedSeconds)) + " s";
            return nullptr;
        }
        clip->samples.insert(clip->samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got) * clip->channels);
    }
    if (clip->samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    clip->updateLength();
    return clip;
}

}  // namespace

// The decoder ends with this call, so the caller's bytes need not live longer.
std::shared_ptr<AudioClip> decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    auto decoder = openOgg(bytes, error);
    return decoder ? decodeWhole(*decoder, error) : nullptr;
}

// Takes the bytes by value because a streamed clip keeps them. By declared length, 15 s is decoded
// whole, 90 s is streamed and 4000 s is refused.
std::shared_ptr<AudioClip> loadOggVorbis(std::vector<std::uint8_t> bytes, std::string& error) {
    auto decoder = openOgg(bytes, error);
    if (!decoder) return nullptr;
    const double seconds = double(decoder->frames()) / double(decoder->rate());
    if (seconds <= kStreamAboveSeconds) return decodeWhole(*decoder, error);
    if (seconds > kMaxStreamedSeconds) {
        error = "longer than " + std::to_string(int(kMaxStreamedSeconds)) + " s";
        return nullptr;
    }
    // Long: read the first block now, so that a file broken from the start fails here.
    std::vector<float> first(4096 * std::size_t(decoder->channels()));
    // An empty stream returns 0 and leaves `error` untouched, so an empty text is what separates
    // it from a decoding fault.
    if (decoder->read(first.data(), 4096, error) <= 0) {
        if (error.empty()) error = "no samples";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->channels = decoder->channels();
    clip->frequency = int(decoder->rate());
    // `samples` stays empty in a streamed clip, so frames() answers from this count.
    clip->streamFrames = decoder->frames();
    clip->length = float(seconds);
    // The decoder points into `bytes`, so it has to go before the vector is moved into the clip.
    decoder.reset();
    clip->encoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return clip;
}

namespace {
// Keeps the clip's file alive as long as the decoder reading it.
class ClipStream final : public AudioStream {
public:
    ClipStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::unique_ptr<VorbisDecoder> decoder)
        : bytes_(std::move(bytes)), decoder_(std::move(decoder)) {}
    // The decoder must be destroyed while its bytes are still held. Declaring bytes_ before
    // decoder_ gives the same order, as members are destroyed last to first; keep it that way.
    ~ClipStream() override { decoder_.reset(); }
    long read(float* out, long frames, std::string& error) override { return decoder_->read(out, frames, error); }
    bool seek(std::uint64_t frame) override { return decoder_->seek(frame); }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::unique_ptr<VorbisDecoder> decoder_;
};
}  // namespace

// Each call parses the headers again and starts at frame 0, independent of other streams. The page
// check is not repeated, since loadOggVorbis ran it before filling `encoded`. The stream takes its
// own share of the bytes and can outlive the clip.
std::unique_ptr<AudioStream> AudioClip::openStream(std::string& error) const {
    if (!encoded) {
        error = "not a streamed clip";
        return nullptr;
    }
    auto decoder = std::make_unique<VorbisDecoder>();
    if (!decoder->open(encoded->data(), encoded->size(), error)) return nullptr;
    return std::make_unique<ClipStream>(encoded, std::move(decoder));
}

}  // namespace hb
