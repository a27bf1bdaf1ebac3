/*
 * Turns a release over the button, or a call from code, into one click that runs the data bindings
 * and then the code listeners. Both routes meet in click(), so the interactable test applies to
 * either.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/data/registry.h"

namespace hb {

bool Button::click() {
    if (!isInteractable()) return false;
    guarded("a click handler", [this] {
        callBindings(onClick);
        listeners_.call(Handle<Component>(this));
    });
    return true;
}

void Button::addListener(std::function<void()> fn) { listeners_.add({nullptr, false, std::move(fn)}); }

void Button::addListener(Component& owner, std::function<void()> fn) {
    listeners_.add({Handle<Component>(&owner), true, std::move(fn)});
}

Component* Button::animatorComponent() const {
    // An animator never set, or one destroyed since, gives null here and falls through to the
    // lookup by name.
    if (Component* a = animator.get()) return a;
    return gameObject().getComponentByName("Animator");
}

void Button::pointerUp(const PointerEvent&, bool overThis) {
    if (overThis) click();
}

void Button::reflect(TypeBuilder<Button>& t) {
    // The casts give these inherited members the type of a Button member, which
    // &Button::interactable alone does not have.
    t.field("interactable", static_cast<bool Button::*>(&Button::interactable))
        .field("spriteState", static_cast<SpriteState Button::*>(&Button::spriteState))
        .field("onClick", &Button::onClick)
        .codeOnly("animator", &Button::animator);  // set by code; else the object's own Animator
}

}  // namespace hb
