#include "platform/player/player_types.h"

#include "platform/player/first_person_controller.h"

namespace hb {

void registerPlayerTypes(Registry& r) {
    r.record<MouseLook>("MouseLook");
    r.component<FirstPersonController>("FirstPersonController");
}

}  // namespace hb
