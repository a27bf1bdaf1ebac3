// FullScreenButton — a control that switches the window between full screen and not.
//
// It acts on the press, not on the release as a button does: a browser grants full
// screen only inside the handler of a player's own input event, and a request made in
// the frame that saw the press is carried out by the same tap's release. The window
// comes from the world's services (none in a bare world: the press does nothing).
#pragma once

#include "platform/ui/selectable.h"

namespace hb {

class FullScreenButton : public Selectable {
public:
    void pointerDown(const PointerEvent& e) override;
    static void reflect(TypeBuilder<FullScreenButton>& t);
};

}  // namespace hb
