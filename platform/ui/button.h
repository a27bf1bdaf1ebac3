// Button — calls its click handlers when clicked.
//
// A click is a press and a release over the button, or click() from code or
// automation; either does nothing unless the button isInteractable(). Handlers: the
// bindings of onClick (set in data, each with its optional argument), in order, then
// the listeners added by code. `animator` is the animator that shows the button's
// state: set by code, or else the object's own component of kind "Animator" (the
// animation library sits above this one, so it is held as a plain component).
#pragma once

#include <functional>
#include <vector>

#include "platform/data/binding.h"
#include "platform/ui/selectable.h"

namespace hb {

class Button : public Selectable {
public:
    std::vector<Binding> onClick;
    Handle<Component> animator;

    // A click as the player makes it; false when the button cannot take one.
    bool click();
    void addListener(std::function<void()> fn);
    // Dropped once `owner` is destroyed.
    void addListener(Component& owner, std::function<void()> fn);
    void removeAllListeners() { listeners_.clear(); }
    Component* animatorComponent() const;

    void pointerUp(const PointerEvent& e, bool overThis) override;
    static void reflect(TypeBuilder<Button>& t);

private:
    UiListeners<> listeners_;
};

}  // namespace hb
