// Ui — pointer hit-testing and clicks for the retained UI.
//
// Draw order is hierarchy order: canvases by sortingOrder then wake order, inside a
// canvas parents before children and earlier siblings before later ones; what is drawn
// later is on top. A pointer hit goes to the top-most element under the point that
// catches hits: an enabled Image (or Text) with raycastTarget, or an enabled control
// whose own interactable flag is set. Inactive objects, disabled canvases and subtrees
// whose alpha group lets pointers through (blocksRaycasts off) catch nothing. The hit
// goes up from that element to the nearest enabled control; the control reacts only
// when isInteractable(), so a picture on top keeps a click from what lies behind it.
// Every frame (inside the input service's frame start) each pointer's press, drags and
// release are sent to the control it pressed; a press and a release over the same
// button is a click. Automation clicks an element by object path with clickPath, which
// clicks at the centre of the element's visible part as a player would, and says why
// when it cannot; reach() tells that part without clicking.
// Focus navigation (keyboard and gamepad): the arrow keys or the named buttons
// "Gamepad Up/Down/Left/Right" move the focus to the nearest reachable control in that
// direction (reachable: interactable, on screen, and what a click at its centre would
// hit); the first move focuses the top-left one. Return or the named button "Submit"
// presses the focused control: a button clicks, a toggle flips. Left and right step a
// focused slider by a tenth of its range. Nothing is focused until a navigation key is
// used, so pointer players never see a focus; a move from a focus that is no longer
// reachable (covered by a panel, switched off) starts again at the top-left control.
// focused() is what a renderer highlights.
// Looks: lookOf(control) tells a renderer how to show a control: disabled (it cannot be
// pressed), pressed (a pointer holds it), focused, highlighted (the free mouse cursor is
// over it) or normal. A locked cursor hovers nothing. lookSprite is the picture of the
// control's sprite state for a look, if it has one.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/window/rect.h"

namespace hb {

class Canvas;
class Input;
class Screen;
class TouchJoystick;
class World;

struct UiHit {
    Component* target = nullptr;     // what caught the pointer (a picture or a control)
    Selectable* receiver = nullptr;  // the control it goes to, if any
    bool accepted = false;           // the receiver reacts (it is interactable)
};

enum class ControlLook { Normal, Highlighted, Pressed, Focused, Disabled };

struct ClickResult {
    bool clicked = false;
    std::string reason;  // why not, when not clicked
    explicit operator bool() const { return clicked; }
};

// Where a player can tap a control: the part of its rectangle on the screen (pixels,
// origin at the bottom left), when a tap at that part's centre reaches the control.
struct UiReach {
    Selectable* control = nullptr;  // null: no tap reaches it, and `reason` says why
    Rect visible;
    std::string reason;
    UiReach& no(std::string why) {
        control = nullptr;
        reason = std::move(why);
        return *this;
    }
};

// The designed picture `control` shows in `look`, or nullptr (then its Image is tinted).
const std::shared_ptr<Sprite>& lookSprite(const Selectable& control, ControlLook look);

class Ui {
public:
    static constexpr int kAutomationPointer = -2;

    Ui(World& world, Input& input, Screen& screen);
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    Screen& screen() { return screen_; }
    UiHit hitTest(glm::vec2 screenPoint);
    // A press and release at a screen point, at once.
    ClickResult clickAt(glm::vec2 screenPoint);
    // Clicks the control on the object at `path` ("Canvas/Panel/Retry").
    ClickResult clickPath(std::string_view path);
    // Where a tap reaches the control at `path` (what clickPath clicks; a browser test's
    // page reports it, to tap there with real touch events).
    UiReach reach(std::string_view path);

    // The enabled root canvases, the one drawn last (on top) first (for drawing backends).
    const std::vector<Canvas*>& canvasesTopFirst() {
        sortedCanvases();
        return drawOrder_;
    }

    // Canvases and joysticks register themselves while enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void addJoystick(TouchJoystick& stick);
    void removeJoystick(TouchJoystick& stick);

    // Sends this frame's pointer presses, drags and releases (an input frame listener).
    void processPointers();

    Selectable* focused() const { return focused_.get(); }
    Selectable* hovered() const { return hovered_.get(); }
    ControlLook lookOf(const Selectable& control) const;
    void setFocus(Selectable* control) { focused_ = control; }
    // Moves the focus towards `direction` (screen axes, y up); false when nothing is there.
    bool moveFocus(glm::vec2 direction);
    // Presses the focused control; false when none is focused or it cannot be pressed.
    bool submitFocus();
    // Reads this frame's navigation keys and buttons (a frame-start hook, after input).
    void processFocus();
    // Controls a pointer could press now, in draw order.
    std::vector<Selectable*> reachableControls();

private:
    // What a component kind is to the hit test, found once per kind.
    enum Role : unsigned { kNone = 0, kRect = 1, kGroup = 2, kCanvas = 4, kImage = 8, kText = 16, kControl = 32 };
    unsigned roleOf(Component& c);
    struct KindRole {
        const ComponentKind* kind;
        unsigned role;
    };
    struct Capture {
        int pointer;
        Handle<Selectable> pressed;
    };
    bool hitNode(GameObject& object, const PlacedSpace& parentSpace, GroupState groups, bool isRoot, glm::vec2 point,
                 UiHit& out);
    void sortedCanvases();
    void press(Selectable& s, const PointerEvent& e);
    std::string blockedReason(GameObject& object, Selectable& control);

    World& world_;
    Input& input_;
    Screen& screen_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Canvas*> drawOrder_;  // scratch, rebuilt per hit test
    std::vector<Handle<TouchJoystick>> joysticks_;
    std::vector<Capture> captures_;
    std::vector<KindRole> roles_;
    // The roles most recently looked up, by the kind's address (a hit test asks for a
    // handful of kinds hundreds of times).
    std::array<KindRole, 16> recentRoles_{};
    Handle<Selectable> focused_;
    Handle<Selectable> hovered_;
    glm::vec2 hoverAt_{-1, -1};  // where the cursor was when hovered_ was found
};

}  // namespace hb
