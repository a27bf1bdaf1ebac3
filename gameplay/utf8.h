// Walking text by whole UTF-8 code points, so text typed letter by letter never
// shows half a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace hb {

// Bytes of the code point starting at `at` (at < text.size()). A byte that does not
// start a well-formed sequence counts as one character on its own.
inline std::size_t utf8CharLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    if (n == 1 || at + n > text.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The number of characters `utf8CharLength` splits `text` into.
inline std::size_t utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) ++count;
    return count;
}

}  // namespace hb
