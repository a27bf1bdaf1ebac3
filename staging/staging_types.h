// The component types of the staging room, for scene data.
#pragma once

namespace hb {

void registerStagingTypes();

}  // namespace hb
