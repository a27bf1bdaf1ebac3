// CameraIndexChange — cycles through a list of cameras, one active at a time.
//
// At start only the first camera's object is active. The key C, or changeCamera(),
// switches to the next camera (after the last, the first again), logging
// "C button has been pressed. Switching to the next camera" and
// "Camera with name: <name>, is now enabled". With an empty list a switch logs one
// warning and does nothing; a camera of the list that is gone is skipped over quietly
// when it is switched off and named "(missing)" when it is switched on.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Camera;

class CameraIndexChange : public Component {
public:
    std::vector<Handle<Camera>> cameras;

    void start() override;
    void update() override;
    void changeCamera();
    int currentIndex() const { return currentCameraIndex; }

    static void reflect(TypeBuilder<CameraIndexChange>& t);

private:
    void setCameraActive(int index, bool active);
    void logEnabled(int index);

    int currentCameraIndex = 0;
    bool warned_ = false;
};

}  // namespace hb
