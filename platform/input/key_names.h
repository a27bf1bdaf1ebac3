// Key names — the names scripts and settings use for key codes, and back.
//
// Letters are "A".."Z", digits "Alpha0".."Alpha9", function keys "F1".."F15", the mouse
// buttons "Mouse0".."Mouse2", and the named keys of key_codes.h by their constant's name
// ("Escape", "Space", "LeftShift", "UpArrow", …). Names are case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hb {

// The code of a key name; nullopt for a name no key has.
std::optional<int> keyCodeOf(std::string_view name);
// The name of a key code; "" for a code without one.
std::string keyNameOf(int code);

}  // namespace hb
