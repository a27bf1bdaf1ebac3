// AudioMixer — named groups whose volumes follow exposed parameters in decibels.
//
// A mixer asset (content/audio/mixers/<name>.json) declares its exposed parameters
// with their starting values in dB, and its groups; a group's volume is a parameter
// (by name) or a fixed dB value, and a group may sit under an earlier group, whose
// volume then scales it too. Sources routed to a group (AudioSource::outputAudioMixerGroup)
// are heard at the group's gain: 10^(dB/20) per level, -80 dB or less being silence and
// +20 dB the most. Setting a parameter takes effect at the next audio update.
//
//   {"parameters": {"Music": 0, "BG_Sound": 0},
//    "groups": [{"name": "Master"},
//               {"name": "Music", "parent": "Master", "volume": "Music"},
//               {"name": "Effects", "parent": "Master", "volume": "BG_Sound"}]}
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

// dB to linear gain: 0 at -80 dB and below, capped at +20 dB; NaN reads as silence.
float decibelsToGain(float decibels);

struct AudioMixer {
    struct Group {
        std::string name;
        int parent = -1;          // index of an earlier group, -1: none
        std::string parameter;    // the exposed parameter that sets its volume, or empty
        float fixedDecibels = 0;  // its volume when no parameter drives it
    };

    std::string name;
    std::map<std::string, float> parameters;  // name -> dB
    std::vector<Group> groups;

    // False when the mixer exposes no parameter of that name or the value is not finite.
    bool setFloat(const std::string& parameter, float decibels);
    bool getFloat(const std::string& parameter, float& decibels) const;

    const Group* group(std::string_view groupName) const;
    // The linear gain of a group, parents included; nothing when there is no such group.
    std::optional<float> groupGain(std::string_view groupName) const;
};

// Reads a mixer asset; nullptr with every fault in `error` ("; "-separated).
std::shared_ptr<AudioMixer> parseAudioMixer(const std::string& name, const std::string& text, std::string& error);

// Where a source's sound goes: a group of a mixer. No mixer: straight to the listener.
struct AudioMixerGroup {
    std::shared_ptr<AudioMixer> audioMixer;
    std::string name;

    explicit operator bool() const { return audioMixer != nullptr; }
    static void reflect(TypeBuilder<AudioMixerGroup>& t);
};

}  // namespace hb
