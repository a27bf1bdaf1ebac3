// Selectable — the base of every UI control a pointer can press (button, slider,
// toggle, touch button, touch joystick).
//
// The UI service sends a control the pointer's press, its drags while held and its
// release (with whether the pointer was released over the same control). A control
// takes a press only while isInteractable(): interactable, enabled, its object active,
// and every alpha group above it interactable. Handlers run inside these calls; a
// handler that throws is logged and the control carries on.
// spriteState holds the control's designed looks: the picture its own Image shows while
// it is highlighted (hovered), pressed, focused (selected) or disabled, in place of
// tinting the Image's sprite. A look without a picture keeps the tint.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/data/registry.h"
#include "platform/image/sprite.h"

namespace hb {

struct PointerEvent {
    int pointerId = -1;
    glm::vec2 position{0};  // screen pixels, origin at the bottom left
    glm::vec2 delta{0};
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    static void reflect(TypeBuilder<SpriteState>& t) {
        t.field("highlightedSprite", &SpriteState::highlightedSprite)
            .field("pressedSprite", &SpriteState::pressedSprite)
            .field("selectedSprite", &SpriteState::selectedSprite)
            .field("disabledSprite", &SpriteState::disabledSprite);
    }
};

class Selectable : public Component {
public:
    bool interactable = true;
    SpriteState spriteState;

    bool isInteractable() const;

    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&, bool overThis) { (void)overThis; }

protected:
    // Runs `fn`, logging instead of letting an exception out into the frame.
    void guarded(const char* what, const std::function<void()>& fn);
};

// A code listener that goes quiet once the component that added it is destroyed.
template <class... Args>
struct UiListener {
    Handle<Component> owner;
    bool owned = false;
    std::function<void(Args...)> fn;
    bool live() const { return !owned || owner.alive(); }
};

// A control's listeners added by code. call() runs them as the list stood when the event
// began (a listener may add or remove listeners, or destroy the control). The snapshot
// lives in a buffer kept from one event to the next, so an event allocates nothing once
// the buffer has grown; an event raised inside a listener of the same control takes a
// buffer of its own.
template <class... Args>
class UiListeners {
public:
    void add(UiListener<Args...> listener) { list_.push_back(std::move(listener)); }
    void clear() { list_.clear(); }
    // `control` is the component these belong to: its buffer is handed back only if it
    // survived its listeners.
    template <class... Values>
    void call(const Handle<Component>& control, Values... values) {
        std::vector<UiListener<Args...>> snapshot = std::move(buffer_);
        snapshot.assign(list_.begin(), list_.end());
        for (const auto& l : snapshot)
            if (l.live() && l.fn) l.fn(values...);
        if (!control) return;
        snapshot.clear();
        buffer_ = std::move(snapshot);
    }

private:
    std::vector<UiListener<Args...>> list_, buffer_;
};

}  // namespace hb
