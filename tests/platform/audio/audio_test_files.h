// Helpers of the audio tests: WAV files built byte by byte, and clips on disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hb::test {

using Bytes = std::vector<std::uint8_t>;

// Serialises WAV files into byte vectors and moves such vectors to and from disk. The put
// functions append least significant byte first, whatever the host's byte order, and makeWav nests
// their output: the format fields, then the chunks, then the outer RIFF header. The sample makers
// produce the raw bytes that a layout carries as its data.
inline void put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}

// Tests fill this by position, as in {1, 1, 1, 8000, 16, data}, so the order of the fields
// matters. subFormat reaches the file only when format is 0xFFFE.
struct WavLayout {
    std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint16_t subFormat = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    Bytes data;               // raw sample bytes
    bool extraChunk = false;  // a "LIST" chunk of odd size before the data
};

inline Bytes makeWav(const WavLayout& s) {
    Bytes fmt;
    put16(fmt, s.format);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    // Bytes in one frame: 2 channels of 16 bits give 4, and at 8000 Hz a byte rate of 32000.
    const std::uint16_t block = std::uint16_t(s.channels * s.bits / 8);
    put32(fmt, s.rate * block);
    put16(fmt, block);
    put16(fmt, s.bits);
    if (s.format == 0xFFFE) {
        put16(fmt, 22);
        put16(fmt, s.bits);
        // Speaker mask: front left and right for stereo, otherwise front centre.
        put32(fmt, s.channels == 2 ? 3 : 4);
        put16(fmt, s.subFormat);
        static const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }
    Bytes body;
    putTag(body, "WAVE");
    putTag(body, "fmt ");
    put32(body, std::uint32_t(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (s.extraChunk) {
        putTag(body, "LIST");
        put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
    }
    putTag(body, "data");
    put32(body, std::uint32_t(s.data.size()));
    body.insert(body.end(), s.data.begin(), s.data.end());
    Bytes out;
    putTag(out, "RIFF");
    // Counts everything after this field, so the 8 bytes of tag and size are left out.
    put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes pcm16(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) put16(b, std::uint16_t(std::int16_t(v)));
    return b;
}

inline Bytes float32(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t u;
        // Copies the bit pattern, so a NaN reaches the file as a NaN.
        std::memcpy(&u, &v, 4);
        put32(b, u);
    }
    return b;
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace hb::test
