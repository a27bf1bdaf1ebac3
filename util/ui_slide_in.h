// UI_SlideIn — a panel that slides in from a screen edge.
//
// At creation it takes its RectTransform and remembers the anchored position as the
// resting place. Each enabling, and OpenWindow(), pushes the animated position one
// screen size off towards its edge (again on top of wherever it is); every frame the
// position moves on by the smooth-step curve 3t² − 2t³ of t = `smooth` (clamped to
// 0..1, per frame, not scaled by time) towards the resting place: along x for the left
// and right types, along y for the bottom and top types. CloseWindow() moves the
// resting place to 1.25 screen heights up, so that the panel glides off the top (left
// and right panels animate x only and stay). Without a RectTransform it logs one
// warning and does nothing.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class RectTransform;

class UI_SlideIn : public Component {
public:
    enum class SlideType : int { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

    SlideType slideType = SlideType::FromBottom;
    Handle<RectTransform> rectObject;
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 startingPosition{0, 0};
    float smooth = 0;
    glm::vec2 tempPosition{0, 0};

    void awake() override;
    void onEnable() override;
    void update() override;
    void OpenWindow();
    void CloseWindow();

    static void reflect(TypeBuilder<UI_SlideIn>& t);

private:
    void pushOffScreen();
    bool warned_ = false;
};

}  // namespace hb
