// GameObject — an entity of a loaded scene.
//
// Has a name, a tag, a layer (0..31), an active flag, one Transform and an ordered list
// of components that it owns. It is active in the hierarchy when it and every parent
// are active. Lookups by type match the exact type or any base type (a door is found
// as its interactable base); getComponentExact matches the exact type only.
// Objects are created and destroyed through their World.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace hb {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    Engine& engine() const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parentObject() const;
    // Slash-separated path of names from the root, e.g. "HUD/Tasks/Task1".
    std::string path() const;

    // Survives scene loads (applies to the root of this object).
    bool persistent() const { return persistent_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), kindOf<T>());
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component, const ComponentKind& kind) {
        Component* raw = component.get();
        attach(std::move(component), kind);
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentExact() const {
        for (const auto& c : components_) {
            const Component& component = *c;  // typeid of a plain reference: no side effect to evaluate
            if (!component.destroying_ && typeid(component) == typeid(T)) return static_cast<T*>(c.get());
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then children depth-first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (GameObject* o = this; o; o = o->parentObject())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponentByName(std::string_view kindName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component, const ComponentKind& kind);
    void parentChanged();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the world once the object is placed
    bool persistent_ = false;
    bool destroying_ = false;
    bool listedAsRoot_ = false;  // in the world's list of roots
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Sets a held object active or inactive; nothing when it no longer exists (or was never set).
inline void setActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

}  // namespace hb
