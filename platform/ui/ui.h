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
// when it cannot.
#pragma once

#include <array>

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace hb {

class Canvas;
class Input;
class Screen;
class TouchJoystick;
class World;

struct UiHit {
    Component* target = nullptr;    // what caught the pointer (a picture or a control)
    Selectable* receiver = nullptr; // the control it goes to, if any
    bool accepted = false;          // the receiver reacts (it is interactable)
};

struct ClickResult {
    bool clicked = false;
    std::string reason;  // why not, when not clicked
    explicit operator bool() const { return clicked; }
};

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
};

}  // namespace hb
