// AnimationClip — keyframed tracks and timed events.
//
// A track animates one property of the animated object or of a descendant named by a
// path of child names ("Door/Handle"; "" is the object itself):
//   "localPosition", "localScale"   [x,y,z] keys, linear between keys
//   "localRotation"                 Euler-degree keys, spherical between keys
//   "active"                        true/false keys, held until the next key
//   "materialColor"                 [r,g,b(,a)] keys on the renderer's material
//                                   (`material` slot, default 0; `property`, default
//                                   "_Color"), linear between keys
// Before the first key a track holds the first value, after the last the last value.
// An event at a time calls an operation by name, with an optional int, float, bool or
// string argument, on every component of the animated object that has it.
//
// A clip can take the tracks of an animation of a glTF file (see render/gltf.h), beside its own:
//   {"gltf": "baby", "animation": "crawl", "under": "DollMesh", "loop": true, "tracks": […]}
// reads the animation "crawl" of content/meshes/baby.glb; each channel becomes a track on
// its node's path below "under" ("DollMesh/root/hips"), rotations spherical between keys;
// "without": ["head"] leaves out the channels of the nodes of those names (a bone that
// something else turns).
// A file that cannot be read or an animation it lacks is a load error naming the clip.
//
// Clips are assets: content/anim/<name>.clip.json, or inline in a controller:
//   {"length": 1.0, "loop": false,
//    "tracks": [{"path": "Leaf", "property": "localRotation",
//                "keys": [{"t": 0, "v": [0,0,0]}, {"t": 1, "v": [0,90,0]}]}],
//    "events": [{"time": 1.0, "op": "setCabinetOpen"}, {"time": 0.5, "op": "setSeatState", "arg": 1}]}
// `length` defaults to the last key or event time; "name" names an inline clip (for
// play(name)), a clip asset is named by its file. Faults (unknown keys, keys out of
// order, an event outside the clip, values of the wrong shape) are load errors naming
// the clip. Whether an event's operation exists depends on the object that plays the
// clip, so the animator checks it when its scene is built (see animator.h).
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/data/registry.h"
#include "platform/render/gltf.h"

namespace hb {

class AssetStore;

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, Active, MaterialColor };

struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    int material = 0;
    std::string colorProperty = "_Color";
    std::vector<float> times;
    std::vector<glm::vec4> values;  // xyz; a rotation as a quaternion (x,y,z,w); active as x
    // The value at `time` (see the interpolation rules above).
    glm::vec4 sample(float time) const;
};

struct AnimationEvent {
    float time = 0;
    std::string operation;
    OpArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time
};

// The animations of one glTF file, an asset named as its mesh (content/meshes/<name>.glb).
struct GltfAnimationSet {
    std::vector<GltfAnimation> animations;
};
std::shared_ptr<GltfAnimationSet> loadGltfAnimationSet(const std::filesystem::path& contentDir, const std::string& name,
                                                       std::string& error);

// Reads a clip description; faults (without a location) go to `errors`. `assets` gives the
// glTF animations a clip may name (none: such a clip is a fault).
void readClip(const Json& j, AnimationClip& out, std::vector<std::string>& errors, AssetStore* assets = nullptr);
std::shared_ptr<AnimationClip> parseClip(const std::string& name, const Json& j, std::string& error,
                                         AssetStore* assets = nullptr);
// The clip `name` from `<contentDir>/anim/<name>.clip.json`.
std::shared_ptr<AnimationClip> loadClip(const std::filesystem::path& contentDir, const std::string& name,
                                        std::string& error, AssetStore* assets = nullptr);

}  // namespace hb
