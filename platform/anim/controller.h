// AnimatorController — the states, parameters and transitions an animator plays.
//
// Controllers are assets: content/anim/<name>.controller.json, or inline in scene data
// (the Animator's `controller` field written as the object itself):
//   {"parameters": [{"name": "Open", "type": "Trigger"}, {"name": "State", "type": "Int", "default": 0}],
//    "defaultState": "Closed",
//    "states": [
//      {"name": "Closed", "clip": "DoorClosed",
//       "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}]}]},
//      {"name": "Opening", "clip": {…inline clip…}, "speed": 1,
//       "behaviours": [{"type": "DoorHook", "fields": {}}],
//       "transitions": [{"to": "Open", "exitTime": 1}]},
//      …],
//    "machines": [{"name": "Idles", "defaultState": "Idle1", "behaviours": […]}],
//    "anyState": [{"to": "Lying", "conditions": [{"parameter": "Lying"}]}]}
// Parameter types: Float, Int, Bool, Trigger (defaults 0 / false). Conditions: "mode"
// If / IfNot (Bool, Trigger; If is the default), Greater / Less (Int, Float), Equals /
// NotEqual (Int) against "threshold". A transition fires when all its conditions hold
// and, with an "exitTime", once the state's normalised time reaches it; it consumes the
// triggers it tests. "to" names a state, or a state machine (its default state). A state
// joins a machine with "machine": "Idles". Transitions are immediate (no blending).
// Faults are load errors naming the controller: unknown or duplicate names, a condition
// that does not fit its parameter, a transition with neither conditions nor exit time,
// an unknown behaviour type, a faulty clip.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/state_behaviour.h"
#include "platform/data/registry.h"

namespace hb {

class AssetStore;
class World;

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    bool canTransitionToSelf = true;  // any-state transitions only
};

// A behaviour as written in the controller; each animator plays with copies of it.
struct StateBehaviourEntry {
    const StateBehaviourType* type = nullptr;
    std::shared_ptr<const StateMachineBehaviour> prototype;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: the state holds the pose
    float speed = 1;
    int machine = -1;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourEntry> behaviours;
};

struct AnimatorStateMachine {
    std::string name;
    int defaultState = -1;
    std::vector<StateBehaviourEntry> behaviours;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateMachine> machines;
    std::vector<AnimatorTransition> anyState;
    int defaultState = 0;

    int findState(std::string_view stateName) const;
    int findParameter(std::string_view parameterName) const;
};

// What reading a controller needs: assets for named clips, a world for behaviour fields.
struct ControllerReadEnv {
    AssetStore* assets = nullptr;
    World* world = nullptr;
};

// Reads a controller description; faults (without a location) go to `errors`.
void readController(const Json& j, AnimatorController& out, const ControllerReadEnv& env,
                    std::vector<std::string>& errors);
// The controller `name` from `<contentDir>/anim/<name>.controller.json`.
std::shared_ptr<AnimatorController> loadController(const std::filesystem::path& contentDir, const std::string& name,
                                                   const ControllerReadEnv& env, std::string& error);

template <>
struct Codec<std::shared_ptr<AnimatorController>> {
    static void read(const Json& j, std::shared_ptr<AnimatorController>& out, LoadContext& ctx);
    static Json write(const std::shared_ptr<AnimatorController>& c) { return c ? Json(c->name) : Json(nullptr); }
};

template <>
struct Codec<std::shared_ptr<AnimationClip>> {
    static void read(const Json& j, std::shared_ptr<AnimationClip>& out, LoadContext& ctx);
    static Json write(const std::shared_ptr<AnimationClip>& c) { return c ? Json(c->name) : Json(nullptr); }
};

}  // namespace hb
