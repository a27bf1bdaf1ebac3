/*
 * Carries out the parts of an object that reach into its world: changes of active flag or parent
 * are reported there, and a new component is announced once it is stored.
 */
#include "platform/core/game_object.h"

#include "platform/core/world.h"

namespace hb {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return *world_->engine(); }

// Out-of-range layers fall back to 0, so 32 gives 0.
void GameObject::setLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }

GameObject* GameObject::parentObject() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->hierarchyActiveChanged(*this);
}

Component* GameObject::getComponentByName(std::string_view kindName) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->kind().name == kindName) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component, const ComponentKind& kind) {
    Component& c = *component;
    // The back pointers are set before componentAttached, so the world receives a complete
    // component. c stays valid because the move transfers the pointer, not the object.
    c.object_ = this;
    c.kind_ = &kind;
    c.sequence_ = world_->nextSequence_++;
    components_.push_back(std::move(component));
    world_->componentAttached(c);
}

void GameObject::parentChanged() {
    world_->rootChanged(*this);
    world_->hierarchyActiveChanged(*this);
}

}  // namespace hb
