/*
 * Shows one camera of a list at a time by switching the game objects that carry them on and off.
 * start brings the list into a known state, and changeCamera, run by the key or as a registered
 * op, moves the shared index on and wraps it.
 */
#include "camera/camera_index_change.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/render/camera.h"

namespace hb {

// Ignores an index outside the list and a handle that no longer resolves, so callers can pass
// either.
void CameraIndexChange::setCameraActive(int index, bool active) {
    if (index < 0 || index >= int(cameras.size())) return;
    if (Camera* c = cameras[std::size_t(index)].get()) c->gameObject().setActive(active);
}

// Has no range check of its own: both callers pass a valid index after ruling out an empty list.
void CameraIndexChange::logEnabled(int index) {
    Camera* c = cameras[std::size_t(index)].get();
    world().log().info("Camera with name: " + (c ? c->gameObject().name() : std::string("(missing)")) +
                       ", is now enabled");
}

void CameraIndexChange::start() {
    currentCameraIndex = 0;
    for (int i = 1; i < int(cameras.size()); ++i) setCameraActive(i, false);
    if (!cameras.empty()) {
        setCameraActive(0, true);
        logEnabled(0);
    }
}

void CameraIndexChange::update() {
    if (world().service<Input>()->getKeyDown(key::C)) changeCamera();
}

void CameraIndexChange::changeCamera() {
    if (cameras.empty()) {
        if (!warned_) {
            warned_ = true;
            world().log().warning("CameraIndexChange on " + gameObject().path() + ": no cameras to switch between");
        }
        return;
    }
    const int previous = currentCameraIndex;
    currentCameraIndex += 1;
    world().log().info("C button has been pressed. Switching to the next camera");
    // Off comes before on so that a list of one camera works: 0 is switched off, 1 wraps to 0, and
    // the same camera is switched on again.
    setCameraActive(previous, false);
    if (currentCameraIndex >= int(cameras.size())) currentCameraIndex = 0;
    setCameraActive(currentCameraIndex, true);
    logEnabled(currentCameraIndex);
}

void CameraIndexChange::reflect(TypeBuilder<CameraIndexChange>& t) {
    t.field("cameras", &CameraIndexChange::cameras).op("changeCamera", &CameraIndexChange::changeCamera);
}

}  // namespace hb
