/*
 * Moves a transform supplied by the caller to a marker object's position, looking the marker up on
 * each call.
 */
#include "camera/custom_input_for_atv.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void CustomInputForATV::OnReposition(Transform& _transform) {
    GameObject* start = StartPosition.get();
    if (!start) {
        // No flag limits this warning, so each request that fails is logged with the transform it
        // concerned.
        world().log().warning("CustomInputForATV on " + gameObject().path() + ": no start position to return " +
                              _transform.gameObject().path() + " to");
        return;
    }
    _transform.setPosition(start->transform().position());
}

void CustomInputForATV::reflect(TypeBuilder<CustomInputForATV>& t) {
    t.field("StartPosition", &CustomInputForATV::StartPosition);
}

}  // namespace hb
