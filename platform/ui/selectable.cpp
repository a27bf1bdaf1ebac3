/*
 * Answers whether a control may react at this moment, and runs handler code so that what it throws
 * ends in the log.
 */
#include "platform/ui/selectable.h"

#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_group.h"

namespace hb {

bool Selectable::isInteractable() const {
    // Nothing is cached; the groups are consulted last, only if the control's own switches allow
    // it.
    return interactable && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

void Selectable::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        world().log().error(std::string(kind().name) + " " + gameObject().path() + ": " + what +
                            " failed: " + e.what());
    } catch (...) {
        // A thrown value that is no std::exception carries no message to log.
        world().log().error(std::string(kind().name) + " " + gameObject().path() + ": " + what + " failed");
    }
}

}  // namespace hb
