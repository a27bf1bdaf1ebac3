/*
 * Flips the window's full-screen state on each press.
 */
#include "platform/ui/full_screen_button.h"

#include "platform/core/world.h"
#include "platform/window/window.h"

namespace hb {

void FullScreenButton::pointerDown(const PointerEvent&) {
    if (Window* w = world().service<Window>()) w->setFullscreen(!w->fullscreen());
}

void FullScreenButton::reflect(TypeBuilder<FullScreenButton>& t) {
    // The member is inherited, so its address has the type bool Selectable::*; the cast turns it
    // into a member of FullScreenButton.
    t.field("interactable", static_cast<bool FullScreenButton::*>(&FullScreenButton::interactable))
        .field("spriteState", static_cast<SpriteState FullScreenButton::*>(&FullScreenButton::spriteState));
}

}  // namespace hb
