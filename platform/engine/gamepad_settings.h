// Gamepad settings — the "gamepad" mapping of settings.json read into the input's form.
//
// Every fault is reported (prefixed with `where`) and the rest of the mapping still read.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace hb {

struct GamepadMapping;

// Reads the gamepad mapping of settings.json; faults (prefixed with `where`) go to `errors`.
void readGamepadMapping(const nlohmann::json& j, GamepadMapping& out, std::vector<std::string>& errors,
                        const std::string& where);

}  // namespace hb
