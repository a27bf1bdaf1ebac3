/*
 * Turns a JSON clip description into keyframe tracks and time-ordered events, and works out a
 * track's value at a given time. loadClip reads the file and hands the document to parseClip,
 * which runs readClip and joins the faults into one message. Faults go into a shared list while
 * reading goes on, so one load can report many; parseClip gives back a clip only when that list
 * stays empty. A track's times and values are filled side by side, and sampling relies on equal
 * lengths and times that do not go down.
 */
#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"

namespace hb {

// Finds the two keys around `time` and blends them by how far `time` lies between them. The end
// checks come first so that, past them, a key exists on both sides. With keys at 0 and 2 s and
// time 0.5, lo is 0, hi is 1 and f is 0.25.
glm::vec4 AnimationTrack::sample(float time) const {
    if (times.empty()) return glm::vec4(0);
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // upper_bound gives the first key strictly later than `time`, so among keys of equal time the
    // last one becomes lo. With keys at 0, 1, 1 and 2 and time 1, hi is 3 and lo is 2: two keys at
    // one time make a jump that takes effect at that very time.
    const std::size_t hi = std::size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t lo = hi - 1;
    if (property == TrackProperty::Active) return values[lo];
    const float span = times[hi] - times[lo];
    // Keys of equal time are allowed, so the span is tested before dividing by it.
    const float f = span > 0 ? (time - times[lo]) / span : 1.0f;
    if (property == TrackProperty::LocalRotation) {
        // Keys store a rotation as x, y, z, w while this constructor takes w first; the return
        // below puts the parts back in key order.
        const glm::quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
        const glm::quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
        const glm::quat q = glm::slerp(a, b, f);
        return {q.x, q.y, q.z, q.w};
    }
    return glm::mix(values[lo], values[hi], f);
}

namespace {

// Writes just the components the list has, so the rest keep the caller's values: a colour of three
// numbers keeps the alpha already in `out`. Finiteness is tested after the conversion to float,
// which also refuses a number such as 1e39 that a double holds but a float does not. On failure
// `out` may be partly written.
bool readNumbers(const Json& j, std::size_t minCount, std::size_t maxCount, glm::vec4& out) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[int(i)] = j[i].get<float>();
        if (!std::isfinite(out[int(i)])) return false;
    }
    return true;
}

// The match is exact, case included. With no match `out` is left alone, so a track with a bad
// property goes on being read under its default property, with a fault noted.
bool propertyFromName(const std::string& name, TrackProperty& out) {
    static const std::pair<const char*, TrackProperty> names[] = {{"localPosition", TrackProperty::LocalPosition},
                                                                  {"localRotation", TrackProperty::LocalRotation},
                                                                  {"localScale", TrackProperty::LocalScale},
                                                                  {"active", TrackProperty::Active},
                                                                  {"materialColor", TrackProperty::MaterialColor}};
    for (const auto& [n, p] : names)
        if (name == n) {
            out = p;
            return true;
        }
    return false;
}

// The header members are read in a first pass and the keys in a second, because the shape of a
// key's value depends on the property, wherever that stands in the JSON. Faulty keys are skipped
// and reading goes on with the next one.
void readTrack(const Json& j, AnimationTrack& track, const std::string& where, std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(where + ": a track is a JSON object");
        return;
    }
    bool haveProperty = false;
    for (const auto& [key, value] : j.items()) {
        if (key == "path") {
            if (value.is_string())
                track.path = value.get<std::string>();
            else
                errors.push_back(where + ".path: expected a string");
        } else if (key == "property") {
            if (value.is_string() && propertyFromName(value.get<std::string>(), track.property))
                haveProperty = true;
            else
                errors.push_back(
                    where + ".property: expected localPosition, localRotation, localScale, active or materialColor");
        } else if (key == "material") {
            // The range is tested at long long width, before narrowing, so a huge number cannot
            // wrap round into a valid slot.
            if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < 1024)
                track.material = int(value.get<long long>());
            else
                errors.push_back(where + ".material: expected a material slot number");
        } else if (key == "colorProperty") {
            if (value.is_string())
                track.colorProperty = value.get<std::string>();
            else
                errors.push_back(where + ".colorProperty: expected a string");
        } else if (key != "keys") {
            errors.push_back(where + ": unknown track key \"" + key + "\"");
        }
    }
    // A property that is present but wrong has had its fault in the loop above; this reports just
    // the absent one.
    if (!haveProperty && !j.contains("property")) errors.push_back(where + ": a track needs a \"property\"");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        errors.push_back(where + ".keys: expected a list of at least one {\"t\": time, \"v\": value}");
        return;
    }
    const Json& keys = j["keys"];
    glm::quat previous(1, 0, 0, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        // The size test makes "t" and "v" the sole members allowed, so an extra or misspelt one is
        // a fault.
        if (!k.is_object() || !k.contains("t") || !k["t"].is_number() || !k.contains("v") || k.size() != 2) {
            errors.push_back(at + ": expected {\"t\": time, \"v\": value}");
            continue;
        }
        const float t = k["t"].get<float>();
        if (!std::isfinite(t) || t < 0) {
            errors.push_back(at + ".t: expected a time of 0 or more");
            continue;
        }
        // Compared with the last accepted key, as refused ones are not stored. Equal times pass,
        // which lets a track jump from one value to another.
        if (!track.times.empty() && t < track.times.back()) {
            errors.push_back(at + ".t: keys must be in time order");
            continue;
        }
        const Json& v = k["v"];
        // The fourth component starts at 1, so a materialColor key without alpha comes out opaque.
        glm::vec4 value(0, 0, 0, 1);
        bool ok = true;
        switch (track.property) {
            case TrackProperty::LocalPosition:
            case TrackProperty::LocalScale:
                ok = readNumbers(v, 3, 3, value);
                break;
            case TrackProperty::LocalRotation: {
                ok = readNumbers(v, 3, 3, value);
                if (ok) {
                    glm::quat q = quatFromEuler(glm::vec3(value));
                    // Keep neighbouring keys in one hemisphere so each blend takes the short way.
                    if (!track.values.empty() && glm::dot(q, previous) < 0) q = -q;
                    // q and -q are the same rotation, so flipping the sign is free. Remembering
                    // the flipped one means the next key is compared with what was stored, and the
                    // signs stay consistent along the whole track.
                    previous = q;
                    value = {q.x, q.y, q.z, q.w};
                }
                break;
            }
            case TrackProperty::Active:
                ok = v.is_boolean();
                if (ok) value.x = v.get<bool>() ? 1.0f : 0.0f;
                break;
            case TrackProperty::MaterialColor:
                ok = readNumbers(v, 3, 4, value);
                break;
        }
        if (!ok) {
            errors.push_back(at + ".v: a value of the wrong shape for the track's property");
            continue;
        }
        // Both lists grow together, and only after every check on the key has passed; otherwise an
        // index into one would not fit the other.
        track.times.push_back(t);
        track.values.push_back(value);
    }
}

// The integer test must come before the general number test, which integers also pass: 1 becomes
// an int argument and 1.5 a float. Null, lists and objects are refused and leave `out` unchanged.
bool readArg(const Json& j, OpArg& out) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = int(j.get<long long>());
    else if (j.is_number())
        out = j.get<float>();
    else if (j.is_string())
        out = j.get<std::string>();
    else
        return false;
    return true;
}

}  // namespace

namespace {

// The tracks of the glTF animation a clip names ("gltf", "animation", "under", "without").
void readGltfTracks(const Json& j, AnimationClip& out, std::vector<std::string>& errors, AssetStore* assets) {
    // A bad "without" is noted and reading goes on, but the other faults here return before a
    // track is added, so `out` is not left with part of an animation.
    std::string file, animation, under;
    std::vector<std::string> without;
    if (j.contains("without")) {
        const Json& w = j["without"];
        bool ok = w.is_array();
        // The whole list is checked before any name is copied, so `without` ends up complete or
        // empty.
        for (std::size_t i = 0; ok && i < w.size(); ++i) ok = w[i].is_string() && !w[i].get<std::string>().empty();
        if (ok)
            for (const auto& name : w) without.push_back(name.get<std::string>());
        else
            errors.push_back("without: expected a list of node names");
    }
    for (const auto& [key, target] :
         {std::pair<const char*, std::string*>{"gltf", &file}, {"animation", &animation}, {"under", &under}}) {
        if (!j.contains(key)) continue;
        // "under" alone may be empty: the node paths are then used as they are.
        if (j[key].is_string() && (!j[key].get<std::string>().empty() || std::string(key) == "under"))
            *target = j[key].get<std::string>();
        else
            errors.push_back(std::string(key) + ": expected a non-empty string");
    }
    // True when exactly one of the two is set, which includes the case where the other was refused
    // just above.
    if (file.empty() != animation.empty()) {
        errors.push_back("a glTF animation needs both \"gltf\" (the mesh's file) and \"animation\" (its name)");
        return;
    }
    // A clip with no glTF animation is the ordinary case and ends here without a fault, unless it
    // has members that make sense only with one.
    if (file.empty()) {
        for (const char* key : {"under", "without"})
            if (j.contains(key)) errors.push_back(std::string(key) + ": only a clip with a \"gltf\" animation has one");
        return;
    }
    if (!assets) {
        errors.push_back("gltf: no asset store to read \"" + file + "\"");
        return;
    }
    std::string error;
    const auto set = assets->get<GltfAnimationSet>(file, error);
    if (!set) {
        errors.push_back("gltf: " + error);
        return;
    }
    const auto found = std::find_if(set->animations.begin(), set->animations.end(),
                                    [&](const GltfAnimation& a) { return a.name == animation; });
    if (found == set->animations.end()) {
        std::string names;
        for (const auto& a : set->animations) names += (names.empty() ? "" : ", ") + a.name;
        errors.push_back("animation: \"" + animation + "\" is not in meshes/" + file + ".glb (it has " +
                         (names.empty() ? std::string("none") : names) + ")");
        return;
    }
    for (const GltfChannel& c : found->channels) {
        // Names in `without` are compared with the last part of the path, so "hips" leaves out
        // "root/hips" and any other node called hips. Nodes below it have other names and keep
        // their channels.
        const std::size_t slash = c.nodePath.rfind('/');
        const std::string node = slash == std::string::npos ? c.nodePath : c.nodePath.substr(slash + 1);
        if (std::find(without.begin(), without.end(), node) != without.end()) continue;
        AnimationTrack t;
        t.path = under.empty() ? c.nodePath : under + "/" + c.nodePath;
        t.property = c.kind == GltfChannel::Kind::Rotation      ? TrackProperty::LocalRotation
                     : c.kind == GltfChannel::Kind::Translation ? TrackProperty::LocalPosition
                                                                : TrackProperty::LocalScale;
        // Copied rather than moved: the set is a shared asset, and the sign flips below must not
        // reach it.
        t.times = c.times;
        t.values = c.values;
        // Keep neighbouring keys in one hemisphere so each blend takes the short way.
        if (t.property == TrackProperty::LocalRotation)
            for (std::size_t k = 1; k < t.values.size(); ++k)
                if (glm::dot(t.values[k], t.values[k - 1]) < 0) t.values[k] = -t.values[k];
        out.tracks.push_back(std::move(t));
    }
}

}  // namespace

// On failure returns null and puts the file's path in front of the reader's message.
std::shared_ptr<GltfAnimationSet> loadGltfAnimationSet(const std::filesystem::path& contentDir, const std::string& name,
                                                       std::string& error) {
    const auto file = contentDir / "meshes" / (name + ".glb");
    auto set = std::make_shared<GltfAnimationSet>();
    if (!readGltfAnimations(file, set->animations, error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    return set;
}

// Fills `out` in place and may leave it half read, so a caller must look at `errors` before using
// it.
void readClip(const Json& j, AnimationClip& out, std::vector<std::string>& errors, AssetStore* assets) {
    if (!j.is_object()) {
        errors.push_back("a clip is a JSON object");
        return;
    }
    bool haveLength = false;
    for (const auto& [key, value] : j.items()) {
        if (key == "gltf" || key == "animation" || key == "under" || key == "without") {
            continue;  // below, once the clip's own tracks are read
        } else if (key == "name") {
            if (value.is_string() && !value.get<std::string>().empty())
                out.name = value.get<std::string>();
            else
                errors.push_back("name: expected a non-empty string");
        } else if (key == "length") {
            if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0) {
                // haveLength is set only for a valid length; a refused one leaves the clip to the
                // default below, its fault already noted.
                out.length = value.get<float>();
                haveLength = true;
            } else {
                errors.push_back("length: expected a number of seconds, 0 or more");
            }
        } else if (key == "loop") {
            if (value.is_boolean())
                out.loop = value.get<bool>();
            else
                errors.push_back("loop: expected true or false");
        } else if (key == "tracks") {
            if (!value.is_array()) {
                errors.push_back("tracks: expected a list");
                continue;
            }
            // Sized up front so that a refused track keeps its place and the index in a message
            // matches the JSON list.
            out.tracks.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i)
                readTrack(value[i], out.tracks[i], "tracks[" + std::to_string(i) + "]", errors);
        } else if (key == "events") {
            if (!value.is_array()) {
                errors.push_back("events: expected a list");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& e = value[i];
                const std::string at = "events[" + std::to_string(i) + "]";
                AnimationEvent ev;
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("op") ||
                    !e["op"].is_string() || e["op"].get<std::string>().empty()) {
                    errors.push_back(at +
                                     ": expected {\"time\": seconds, \"op\": \"Operation\", \"arg\": optional value}");
                    continue;
                }
                bool unknownKey = false;
                // A flag is needed because `continue` in here would move on to the next member,
                // not the next event. It also lets all unknown keys of the event be reported.
                for (const auto& [k, v] : e.items())
                    if (k != "time" && k != "op" && k != "arg") {
                        errors.push_back(at + ": unknown event key \"" + k + "\"");
                        unknownKey = true;
                    }
                if (unknownKey) continue;
                ev.time = e["time"].get<float>();
                ev.operation = e["op"].get<std::string>();
                if (!std::isfinite(ev.time) || ev.time < 0) {
                    errors.push_back(at + ".time: expected a time of 0 or more");
                    continue;
                }
                if (e.contains("arg") && !readArg(e["arg"], ev.arg)) {
                    errors.push_back(at + ".arg: expected an int, float, bool or string");
                    continue;
                }
                out.events.push_back(std::move(ev));
            }
        } else {
            errors.push_back("unknown clip key \"" + key + "\"");
        }
    }
    // Must follow the loop: the "tracks" branch resizes and fills out.tracks by index, which would
    // cut or overwrite tracks added earlier. Must precede the length, so that glTF keys count
    // towards it.
    readGltfTracks(j, out, errors, assets);
    // A stable sort keeps events of equal time in the order they were written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // The latest time of any key or event, or 0 for a clip with neither. Keys are in time order,
    // so a track's last key is its latest: keys ending at 1.2 s and an event at 1.5 s give 1.5.
    float last = 0;
    for (const auto& t : out.tracks)
        if (!t.times.empty()) last = std::max(last, t.times.back());
    for (const auto& e : out.events) last = std::max(last, e.time);
    // A derived length covers all events by construction, so only a given length is checked
    // against them, with a small tolerance for rounding. Keys past a given length are accepted.
    if (!haveLength)
        out.length = last;
    else
        for (const auto& e : out.events)
            if (e.time > out.length + 1e-6f) {
                errors.push_back("event \"" + e.operation + "\" at " + std::to_string(e.time) +
                                 " s lies past the end of the clip (" + std::to_string(out.length) + " s)");
                // Events are sorted, so those after this one lie past the end too; one fault is
                // enough.
                break;
            }
}

// The given name is set first, so a "name" in the JSON replaces it in the clip, while messages
// keep the given one. `error` is written only on failure.
std::shared_ptr<AnimationClip> parseClip(const std::string& name, const Json& j, std::string& error,
                                         AssetStore* assets) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    std::vector<std::string> errors;
    readClip(j, *clip, errors, assets);
    if (errors.empty()) return clip;
    error.clear();
    for (const auto& e : errors) error += (error.empty() ? "" : "; ") + ("clip \"" + name + "\": " + e);
    return nullptr;
}

std::shared_ptr<AnimationClip> loadClip(const std::filesystem::path& contentDir, const std::string& name,
                                        std::string& error, AssetStore* assets) {
    const auto file = contentDir / "anim" / (name + ".clip.json");
    std::error_code ec;
    // With an error code this call returns false instead of throwing, so an unreadable path gives
    // the same message as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "clip \"" + name + "\": no file " + file.string();
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, doc, error)) return nullptr;
    auto clip = parseClip(name, doc, error, assets);
    if (!clip) error = file.string() + ": " + error;
    return clip;
}

}  // namespace hb
