/*
 * Translates key names to codes and back, computing letters, digits and function keys as offsets
 * from the first code of their run and finding the rest in one table that serves both directions.
 * The two functions must keep the same ranges, so that a name made from a code leads back to it.
 */
#include "platform/input/key_names.h"

#include <array>
#include <utility>

#include "platform/input/key_codes.h"

namespace hb {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 20> kNamed{{
    {"Backspace", key::Backspace},
    {"Tab", key::Tab},
    {"Return", key::Return},
    {"Escape", key::Escape},
    {"Space", key::Space},
    {"Delete", key::Delete},
    {"UpArrow", key::UpArrow},
    {"DownArrow", key::DownArrow},
    {"RightArrow", key::RightArrow},
    {"LeftArrow", key::LeftArrow},
    {"RightShift", key::RightShift},
    {"LeftShift", key::LeftShift},
    {"RightControl", key::RightControl},
    {"LeftControl", key::LeftControl},
    {"RightAlt", key::RightAlt},
    {"LeftAlt", key::LeftAlt},
    {"Mouse0", key::Mouse0},
    {"Mouse1", key::Mouse1},
    {"Mouse2", key::Mouse2},
    {"F1", key::F1},
}};

// "<prefix><n>" with n in [lo, hi]: n, else -1.
int numbered(std::string_view name, std::string_view prefix, int lo, int hi) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char ch : name.substr(prefix.size())) {
        // Checking n before it grows keeps it at 1009 or less, so a long run of digits cannot
        // overflow: "F12345" stops at the 4, when n is 123.
        if (ch < '0' || ch > '9' || n > 100) return -1;
        n = n * 10 + (ch - '0');
    }
    // A lone zero passes, which "Alpha0" needs; "F0" is turned down by the range below.
    if (name.size() > prefix.size() + 1 && name[prefix.size()] == '0') return -1;  // "F01"
    return n >= lo && n <= hi ? n : -1;
}

}  // namespace

std::optional<int> keyCodeOf(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return key::A + (name[0] - 'A');
    if (int n = numbered(name, "Alpha", 0, 9); n >= 0) return key::Alpha0 + n;
    // "F15" gives 282 + 15 - 1 = 296. A bare "F" was already taken as the letter above.
    if (int n = numbered(name, "F", 1, 15); n >= 0) return key::F1 + n - 1;
    for (const auto& [n, code] : kNamed)
        if (n == name) return code;
    return std::nullopt;
}

std::string keyNameOf(int code) {
    if (code >= key::A && code <= key::Z) return std::string(1, char('A' + (code - key::A)));
    if (code >= key::Alpha0 && code <= key::Alpha0 + 9) return "Alpha" + std::to_string(code - key::Alpha0);
    if (code >= key::F1 && code < key::F1 + 15) return "F" + std::to_string(code - key::F1 + 1);
    for (const auto& [n, c] : kNamed)
        if (c == code) return std::string(n);
    return {};
}

}  // namespace hb
