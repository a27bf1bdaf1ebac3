// Registers the camera rigs, the touch and vehicle input components and the drone's
// movement components for scene data.
#pragma once

namespace hb {

// Safe to call more than once.
void registerCameraTypes();

}  // namespace hb
