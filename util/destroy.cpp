/*
 * Start schedules Dest by name, so that string must match the operation registered in reflect.
 */
#include "util/destroy.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void Destroy::start() { invoke("Dest", 2); }

void Destroy::Dest() { world().destroy(gameObject()); }

void Destroy::reflect(TypeBuilder<Destroy>& t) { t.op("Dest", &Destroy::Dest); }

}  // namespace hb
