/*
 * Builds a mixer from JSON and works out how loud each of its groups is. Parsing stores the
 * exposed parameters first and then the groups, each linked to its parent by index. At run time
 * setFloat changes a parameter, and the next groupGain call picks it up, because gains are
 * computed on demand by walking from a group up through its parents.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

#include "platform/core/read_limits.h"
#include "platform/data/registry.h"

namespace hb {

// 20 dB is a factor of ten in amplitude: 0 dB gives 1 and -6 dB about 0.5. At -80 dB or below the
// result is full silence, and above 20 dB it stays at 10.
float decibelsToGain(float decibels) {
    if (!(decibels > -80.0f)) return 0.0f;  // also NaN
    return std::pow(10.0f, std::min(decibels, 20.0f) / 20.0f);
}

// Changes existing parameters only: an unknown name or a value that is not finite returns false
// and leaves everything as it was.
bool AudioMixer::setFloat(const std::string& parameter, float decibels) {
    auto it = parameters.find(parameter);
    if (it == parameters.end() || !std::isfinite(decibels)) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::getFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    decibels = it->second;
    return true;
}

const AudioMixer::Group* AudioMixer::group(std::string_view groupName) const {
    for (const Group& g : groups)
        if (g.name == groupName) return &g;
    return nullptr;
}

// Decibels add along the chain, so gains multiply: a group at -6 dB under a parent at -6 dB comes
// to about 0.25. An unknown group gives no value, which callers can tell apart from a gain of 0.
std::optional<float> AudioMixer::groupGain(std::string_view groupName) const {
    const Group* g = group(groupName);
    if (!g) return std::nullopt;
    float gain = 1;
    // Parents are earlier groups, so the walk ends; the guard keeps hand-made mixers safe.
    for (std::size_t hops = 0; g && hops <= groups.size(); ++hops) {
        float db = g->fixedDecibels;
        if (!g->parameter.empty()) {
            // A live parameter overrides the fixed volume; a name that is not among the parameters
            // leaves the fixed one in force.
            auto it = parameters.find(g->parameter);
            if (it != parameters.end()) db = it->second;
        }
        gain *= decibelsToGain(db);
        g = g->parent >= 0 && std::size_t(g->parent) < groups.size() ? &groups[std::size_t(g->parent)] : nullptr;
    }
    return gain;
}

// Collects faults instead of stopping at the first, so one attempt lists them all, joined by "; ".
// A single fault is enough to return null. Parameters are read before groups because a group's
// volume may name one.
std::shared_ptr<AudioMixer> parseAudioMixer(const std::string& name, const std::string& text, std::string& error) {
    std::vector<std::string> faults;
    Json doc;
    std::string why;
    if (!parseJson(text, doc, why) || !doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name = name;
    for (const auto& [key, value] : doc.items()) {
        if (key != "parameters" && key != "groups") faults.push_back("unknown key \"" + key + "\"");
    }
    if (const auto it = doc.find("parameters"); it != doc.end()) {
        if (!it->is_object())
            faults.push_back("parameters: expected an object of name: dB");
        else
            for (const auto& [p, v] : it->items()) {
                if (v.is_number() && std::isfinite(v.get<double>()))
                    mixer->parameters[p] = v.get<float>();
                else
                    faults.push_back("parameters." + p + ": expected a finite number of dB");
            }
    }
    const auto groups = doc.find("groups");
    if (groups == doc.end() || !groups->is_array()) {
        faults.push_back("groups: expected a list of groups");
    } else {
        for (std::size_t i = 0; i < groups->size(); ++i) {
            const Json& g = (*groups)[i];
            const std::string where = "groups[" + std::to_string(i) + "]";
            if (!g.is_object()) {
                faults.push_back(where + ": expected an object");
                continue;
            }
            AudioMixer::Group out;
            for (const auto& [key, value] : g.items()) {
                if (key == "name" && value.is_string() && !value.get<std::string>().empty()) {
                    out.name = value.get<std::string>();
                } else if (key == "parent" && value.is_string()) {
                    // Only groups already stored are searched, so a parent's index is always lower
                    // than its child's and no cycle can form.
                    const AudioMixer::Group* parent = mixer->group(value.get<std::string>());
                    if (parent)
                        out.parent = int(parent - mixer->groups.data());
                    else
                        faults.push_back(where + ".parent: no earlier group \"" + value.get<std::string>() + "\"");
                } else if (key == "volume" && value.is_string()) {
                    out.parameter = value.get<std::string>();
                    if (!mixer->parameters.count(out.parameter))
                        faults.push_back(where + ".volume: no exposed parameter \"" + out.parameter + "\"");
                } else if (key == "volume" && value.is_number() && std::isfinite(value.get<double>())) {
                    out.fixedDecibels = value.get<float>();
                } else if (key == "name" || key == "parent" || key == "volume") {
                    faults.push_back(where + "." + key + ": expected " +
                                     (key == "name"     ? "a non-empty string"
                                      : key == "parent" ? "the name of an earlier group"
                                                        : "a parameter name or a finite number of dB"));
                } else {
                    faults.push_back(where + ": unknown key \"" + key + "\"");
                }
            }
            if (out.name.empty()) {
                // A name that is present but empty or not a string was already reported in the
                // loop above; only a missing one is added here.
                if (!g.contains("name")) faults.push_back(where + ": a group needs a name");
                continue;
            }
            // Names must be unique, as lookups return the first match and a second group could
            // never be reached.
            if (mixer->group(out.name)) {
                faults.push_back(where + ": a second group named \"" + out.name + "\"");
                continue;
            }
            mixer->groups.push_back(std::move(out));
        }
    }
    if (!faults.empty()) {
        error.clear();
        for (const auto& f : faults) error += (error.empty() ? "" : "; ") + f;
        return nullptr;
    }
    return mixer;
}

void AudioMixerGroup::reflect(TypeBuilder<AudioMixerGroup>& t) {
    t.field("audioMixer", &AudioMixerGroup::audioMixer).field("name", &AudioMixerGroup::name);
}

}  // namespace hb
