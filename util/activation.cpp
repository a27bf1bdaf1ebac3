/*
 * Turns a stored status number into one setActive call, or into none.
 */
#include "util/activation.h"

namespace hb {

void applyActivation(GameObject* target, int status) {
    if (!target) return;
    if (status == 0)
        target->setActive(true);
    else if (status == 1)
        target->setActive(false);
}

}  // namespace hb
