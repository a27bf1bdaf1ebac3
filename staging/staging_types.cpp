#include "staging/staging_types.h"

namespace hb {

void registerStagingTypes() {}

}  // namespace hb
