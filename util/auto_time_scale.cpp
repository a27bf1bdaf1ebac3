/*
 * Copies a reflected field into the world's shared clock at start, so other objects feel it too.
 */
#include "util/auto_time_scale.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void AutoTimeScale::start() { world().time().setTimeScale(TimeScale); }

void AutoTimeScale::reflect(TypeBuilder<AutoTimeScale>& t) { t.field("TimeScale", &AutoTimeScale::TimeScale); }

}  // namespace hb
