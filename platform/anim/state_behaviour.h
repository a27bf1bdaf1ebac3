// StateMachineBehaviour — code attached to animator states in data.
//
// A behaviour type registers once by name (StateBehaviours::global().add<T>("Name"));
// an animator controller lists behaviours on its states and state machines:
//   {"name": "Idle", "clip": "BabyIdle", "behaviours": [{"type": "Name", "fields": {…}}]}
// Fields are read like component fields (T::reflect with TypeBuilder<T>::field, if T has
// one; operations are not supported here). Each animator gets its own copies, so a
// behaviour may keep state per character. Callbacks, during the animation update:
//   onStateEnter / onStateExit   when the animator enters / leaves the state (for a
//                                behaviour on a state machine: any state of it)
//   onStateUpdate                each frame the state plays, after the state's time moved
//   onStateMachineEnter / Exit   when the animator enters / leaves a state machine
// On a transition, the old state's exit runs before the new state's enter.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/registry.h"

namespace hb {

class Animator;

struct AnimatorStateInfo {
    std::string name;          // the state, or the clip when play() named a clip
    std::string machine;       // the state machine it belongs to ("" for the top level)
    float normalizedTime = 0;  // loops done plus the fraction of the current one
    float length = 0;          // seconds of the clip
    float speed = 1;
    bool loop = false;
    bool isName(std::string_view n) const { return name == n; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void onStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void onStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void onStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void onStateMachineEnter(Animator&, const std::string& /*machine*/) {}
    virtual void onStateMachineExit(Animator&, const std::string& /*machine*/) {}
};

struct StateBehaviourType {
    std::string name;
    TypeInfo fields;
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::function<std::unique_ptr<StateMachineBehaviour>(const StateMachineBehaviour&)> clone;
    std::function<void*(StateMachineBehaviour&)> self;  // the object as its own type, for its fields
};

class StateBehaviours {
public:
    static StateBehaviours& global();

    template <class T>
    void add(const char* name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T> && std::is_copy_constructible_v<T>,
                      "a state behaviour derives from StateMachineBehaviour and can be copied");
        if (find(name)) return;
        auto type = std::make_unique<StateBehaviourType>();
        type->name = name;
        type->fields.name = name;
        type->fields.type = typeid(T);
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> builder(type->fields);
            T::reflect(builder);
        }
        type->create = [] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); };
        type->clone = [](const StateMachineBehaviour& b) {
            return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>(static_cast<const T&>(b)));
        };
        type->self = [](StateMachineBehaviour& b) -> void* { return static_cast<T*>(&b); };
        types_.push_back(std::move(type));
    }
    const StateBehaviourType* find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<StateBehaviourType>> types_;
};

}  // namespace hb
