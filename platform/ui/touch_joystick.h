// TouchJoystick — an on-screen stick that feeds two named axes.
//
// A press captures the stick; while held, the pointer's offset from the stick's
// centre, divided by movementRange (canvas units) and kept inside the unit circle, is
// the stick's value: x feeds horizontalAxis, y feeds verticalAxis (an empty name feeds
// nothing), every frame, through the UI service. Letting go, disabling the control or
// deactivating its object returns it to 0. `knob`, when set, is moved to show the
// offset (its anchoredPosition, in canvas units).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace hb {

class TouchJoystick : public Selectable {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 100;
    Handle<RectTransform> knob;

    glm::vec2 value() const { return value_; }
    bool held() const { return pointer_ != kNone; }
    // Adds the stick's value to its axes for this frame (called by the UI service).
    void feed();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool overThis) override;
    static void reflect(TypeBuilder<TouchJoystick>& t);

private:
    static constexpr int kNone = -1000;
    void follow(glm::vec2 position);
    void setValue(glm::vec2 v);
    int pointer_ = kNone;
    glm::vec2 centre_{0};
    glm::vec2 value_{0};
};

}  // namespace hb
