// Focus navigation of the UI service: keyboard and gamepad players move between the
// controls a pointer could reach and press the focused one.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"

namespace hb {

namespace {

// Walks depth first, so a control comes before those beneath it. An inactive object ends the walk
// there and hides its whole subtree.
void collect(GameObject& o, std::vector<Selectable*>& out) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get())) out.push_back(s);
    for (Transform* child : o.transform().children()) collect(child->gameObject(), out);
}

// Gives nothing for a control without a RectTransform or with a rectangle of no area, since
// neither offers a point to test or steer by.
std::optional<glm::vec2> centreOf(const Selectable& s) {
    const RectTransform* rt = s.gameObject().getComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const auto r = rt->worldRect();
    if (!r || r->empty()) return std::nullopt;
    return glm::vec2{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
}

}  // namespace

// Keeps a control only if a hit test at its centre lands on it, so one whose centre is covered or
// off the screen cannot take the focus.
std::vector<Selectable*> Ui::reachableControls() {
    sortedCanvases();
    std::vector<Selectable*> all;
    for (Canvas* c : std::vector<Canvas*>(drawOrder_)) collect(c->gameObject(), all);
    std::vector<Selectable*> out;
    for (Selectable* s : all) {
        if (!s->isInteractable()) continue;
        const auto centre = centreOf(*s);
        if (!centre || centre->x < 0 || centre->y < 0 || centre->x > float(screen_.width()) ||
            centre->y > float(screen_.height()))
            continue;
        if (hitTest(*centre).receiver == s) out.push_back(s);
    }
    return out;
}

// Returns false in two ways: with no reachable control the focus is cleared, while with none in
// that direction it stays put. The direction must not be zero, because it is normalised.
bool Ui::moveFocus(glm::vec2 direction) {
    const std::vector<Selectable*> controls = reachableControls();
    if (controls.empty()) {
        focused_ = Handle<Selectable>();
        return false;
    }
    Selectable* current = focused_.get();
    const auto from = current ? centreOf(*current) : std::nullopt;
    if (!current || !from || std::find(controls.begin(), controls.end(), current) == controls.end()) {
        // The first move (or one after the focus was lost) starts at the top-left control.
        Selectable* best = nullptr;
        glm::vec2 bestAt{0};
        for (Selectable* s : controls) {
            // Dereferencing is sound here and below, since reachableControls() admits only
            // controls that have a centre.
            const glm::vec2 c = *centreOf(*s);
            // y grows upwards, so the largest y is the top row. Centres within half a pixel share
            // a row and the smaller x wins: (100, 500.3) replaces (300, 500).
            if (!best || c.y > bestAt.y + 0.5f || (std::abs(c.y - bestAt.y) <= 0.5f && c.x < bestAt.x)) {
                best = s;
                bestAt = c;
            }
        }
        focused_ = best;
        return true;
    }
    const glm::vec2 dir = glm::normalize(direction);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : controls) {
        if (s == current) continue;
        const glm::vec2 d = *centreOf(*s) - *from;
        const float along = glm::dot(d, dir);
        // Skips whatever lies behind or level with the current control.
        if (along <= 0.5f) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Moving right, a control 100 straight ahead scores 100, while one 60 ahead and 30 aside
        // scores 60 + 2 * 30 = 120 and loses.
        const float score = along + 2 * across;  // prefer what lies straight ahead
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (!best) return false;
    focused_ = best;
    return true;
}

// Clicks a button or flips a toggle; other controls, such as a slider, return false.
bool Ui::submitFocus() {
    Selectable* s = focused_.get();
    if (!s || !s->isInteractable()) return false;
    if (auto* b = dynamic_cast<Button*>(s)) return b->click();
    if (auto* t = dynamic_cast<Toggle*>(s)) {
        t->setIsOn(!t->isOn);
        return true;
    }
    return false;
}

void Ui::processFocus() {
    // Most frames press nothing: no need to look the focus controls up by name.
    if (!input_.anyKeyDown() && !input_.anyButtonDown()) return;
    // While the mouse looks around (a locked cursor) the arrow keys walk: no focus moves.
    if (input_.cursorLocked()) return;
    auto pressed = [&](int key, const char* button) { return input_.getKeyDown(key) || input_.getButtonDown(button); };
    glm::vec2 dir{0};
    // The chain yields one direction per call, so up wins when several are pressed together.
    if (pressed(key::UpArrow, "Gamepad Up"))
        dir = {0, 1};
    else if (pressed(key::DownArrow, "Gamepad Down"))
        dir = {0, -1};
    else if (pressed(key::LeftArrow, "Gamepad Left"))
        dir = {-1, 0};
    else if (pressed(key::RightArrow, "Gamepad Right"))
        dir = {1, 0};
    if (dir != glm::vec2(0)) {
        auto* slider = dynamic_cast<Slider*>(focused_.get());
        // A focused slider takes left and right for itself, so only up and down leave it. Over a
        // range of 0 to 5 a press moves it by 0.5, or by 1 with whole numbers.
        if (slider && dir.y == 0 && slider->isInteractable()) {
            const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10;
            slider->setValue(slider->value + dir.x * step);
        } else {
            moveFocus(dir);
        }
    }
    // Runs after the move, so a direction and Submit in the same frame press the newly focused
    // control.
    if (pressed(key::Return, "Submit")) submitFocus();
}

}  // namespace hb
