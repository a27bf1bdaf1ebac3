// Component — a behaviour attached to a scene object.
//
// The engine alone calls the callbacks, in this order over a component's life:
//   awake        once, when the object is first active in the hierarchy (scene load,
//                creation, or first activation of an inactive object)
//   onEnable     each time it becomes enabled and active in the hierarchy
//   start        once, at the next frame, before its first fixedUpdate/update
//   fixedUpdate  per physics step;   update  per frame;   lateUpdate  after all updates
//   onTrigger…   / onCollisionEnter during the physics step
//   onDisable    each time it stops being enabled and active
//   onDestroy    once, when its object (or it) is destroyed, if it was awoken
// Only types that override update/fixedUpdate/lateUpdate are visited each frame, in the
// world's execution order (data), then creation order. Routines and delayed calls are
// owned by the component and end when its object is deactivated or destroyed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace hb {

class Engine;
class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Component;

// An argument of an operation called by name (from data or a delayed call).
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class OpArgKind { None, Int, Float, Bool, String };

struct Operation {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// What the engine knows of one component type: one record per C++ type.
struct ComponentKind {
    std::string name;  // the registered name (scene data), or the C++ name until registered
    std::type_index type = typeid(void);
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    bool hasCollisionEnter = false;  // hears collisions begin (the physics follows contacts for it)
    std::vector<Operation> operations;
    const Operation* findOperation(std::string_view op) const;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Engine& engine() const;
    const ComponentKind& kind() const { return *kind_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    // Routines (see routine.h). Starting on an inactive object logs a warning and does nothing.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Delayed calls of a registered operation by name, on game time.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float rate);
    void cancelInvoke();  // all pending calls of this component
    void cancelInvoke(std::string_view operation);
    bool isInvoking(std::string_view operation) const;

    // Callbacks
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

private:
    friend class World;
    friend class GameObject;
    GameObject* object_ = nullptr;
    const ComponentKind* kind_ = nullptr;
    std::uint64_t sequence_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroying_ = false;
};

namespace detail {
ComponentKind& newKind(std::type_index type, const char* cppName);
}

// The record of T, made on first use.
template <class T>
ComponentKind& kindOf() {
    static ComponentKind& kind = []() -> ComponentKind& {
        ComponentKind& k = detail::newKind(typeid(T), typeid(T).name());
        k.hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        k.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
        k.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        k.hasCollisionEnter = !std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>;
        return k;
    }();
    return kind;
}

// Every kind made so far.
const std::vector<ComponentKind*>& allComponentKinds();
const ComponentKind* findComponentKind(std::string_view name);

}  // namespace hb
