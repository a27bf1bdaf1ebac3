/*
 * Gives the registry the mouse-look record and both player components, each under its own text
 * name.
 */
#include "platform/player/player_types.h"

#include "platform/data/registry.h"
#include "platform/player/first_person_controller.h"
#include "platform/player/footsteps.h"

namespace hb {

void registerPlayerTypes(Registry& r) {
    r.record<MouseLook>("MouseLook");
    r.component<FirstPersonController>("FirstPersonController");
    r.component<Footsteps>("Footsteps");
}

}  // namespace hb
