#include "util/auto_time_scale.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"

namespace hb {

void AutoTimeScale::start() { engine().time().setTimeScale(TimeScale); }

void AutoTimeScale::reflect(TypeBuilder<AutoTimeScale>& t) { t.field("TimeScale", &AutoTimeScale::TimeScale); }

}  // namespace hb
