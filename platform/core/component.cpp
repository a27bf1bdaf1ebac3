/*
 * Keeps one record per component type in a list filled by newKind and searched by name, and passes
 * a component's own calls on to its world. The accessors for transform, world and engine, and the
 * calls that go through them, need the component to be attached to an object first, since object_
 * is null until then.
 */
#include "platform/core/component.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace hb {

namespace {
// Built on first use, so a kind may be registered while other files' statics are still being
// initialised.
std::vector<ComponentKind*>& kinds() {
    static std::vector<ComponentKind*> k;
    return k;
}
}  // namespace

ComponentKind& detail::newKind(std::type_index type, const char* cppName) {
    // Records sit behind pointers so that growth does not move them: kindOf and components keep
    // references.
    static std::vector<std::unique_ptr<ComponentKind>> storage;
    storage.push_back(std::make_unique<ComponentKind>());
    ComponentKind& k = *storage.back();
    k.type = type;
    k.name = cppName;
    kinds().push_back(&k);
    return k;
}

const std::vector<ComponentKind*>& allComponentKinds() { return kinds(); }

Component::~Component() {
    // kind_ and object_ are null on a component that was never attached.
    if (kind_ && kind_->hasCollisionEnter && object_) --object_->world().collisionListeners_;
}

const ComponentKind* findComponentKind(std::string_view name) {
    for (const ComponentKind* k : kinds())
        if (k->name == name) return k;
    return nullptr;
}

const Operation* ComponentKind::findOperation(std::string_view op) const {
    for (const Operation& o : operations)
        if (o.name == op) return &o;
    return nullptr;
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Engine& Component::engine() const { return *object_->world().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().setEnabledState(*this, object_->activeInHierarchy());
}

RoutineId Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { world().stopRoutine(id); }
void Component::stopAllRoutines() { world().stopRoutines(*this); }

void Component::invoke(std::string_view operation, float delay) { world().invoke(*this, operation, delay, 0); }
void Component::invokeRepeating(std::string_view operation, float delay, float rate) {
    // A rate of 0 stands for a single call in invoke, so a non-positive one becomes 0.0001 here.
    world().invoke(*this, operation, delay, rate > 0 ? rate : 0.0001f);
}
void Component::cancelInvoke() { world().cancelInvoke(*this); }
void Component::cancelInvoke(std::string_view operation) {
    if (!operation.empty()) world().cancelInvoke(*this, operation);
}
bool Component::isInvoking(std::string_view operation) const { return world().isInvoking(*this, operation); }

}  // namespace hb
