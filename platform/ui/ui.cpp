/*
 * Finds the UI element under a screen point and sends pointer presses, drags and releases to its
 * control. hitTest sorts the live root canvases and walks their object trees with hitNode, topmost
 * first. processPointers runs as an input frame listener and keeps one capture per pressing
 * pointer, so drags and the release go to the control first pressed, wherever the pointer is by
 * then. clickAt and clickPath use the same hit test but press and release at once, without a
 * capture. Controls are kept between frames as handles, because they may be destroyed meanwhile.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_joystick.h"
#include "platform/window/screen.h"

namespace hb {

namespace {

std::string point(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", double(p.x), double(p.y));
    return buf;
}

std::string rectText(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g x %g)", double(r.x), double(r.y), double(r.width), double(r.height));
    return buf;
}

// The object's path in quotes (appended piecewise: g++ 12 at -O2 warns on "x" + string).
std::string quoted(const GameObject& o) {
    std::string q(1, '"');
    q += o.path();
    q += '"';
    return q;
}

template <class T>
void removeHandle(std::vector<Handle<T>>& list, T& item) {
    // Entries whose object is gone are dropped in the same pass, so dead handles do not pile up.
    // An item that is not listed is no error.
    const Handle<T> h(&item);
    std::erase_if(list, [&](const Handle<T>& e) { return e == h || !e.alive(); });
}

// The nearest enabled control on `object` or above it.
Selectable* receiverOf(GameObject& object) {
    // Only enabled() is tested, not interactable: a button that is switched off still receives the
    // hit, which therefore does not pass to a control further up.
    for (GameObject* o = &object; o; o = o->parentObject())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace

// The callbacks capture `this`, so the Ui has to stay at one address. The pointer catcher asks for
// a target rather than an accepted control, so a plain picture or a button that is not
// interactable also blocks the world.
Ui::Ui(World& world, Input& input, Screen& screen) : world_(world), input_(input), screen_(screen) {
    input_.addFrameListener([this] { processPointers(); });
    // Whatever a pointer presses on the UI is kept from the world behind it.
    input_.setPointerCatcher([this](glm::vec2 p) { return hitTest(p).target != nullptr; });
    for (const char* name : {"Gamepad Up", "Gamepad Down", "Gamepad Left", "Gamepad Right"}) input_.defineButton(name);
    world_.addHook(FramePhase::FrameStart, [this] { processFocus(); });
}

Ui::~Ui() { input_.setPointerCatcher(nullptr); }

void Ui::addCanvas(Canvas& canvas) {
    // Removing first keeps a single entry when a canvas is added twice.
    removeHandle(canvases_, canvas);
    canvases_.push_back(&canvas);
}
void Ui::removeCanvas(Canvas& canvas) { removeHandle(canvases_, canvas); }
void Ui::addJoystick(TouchJoystick& stick) {
    removeHandle(joysticks_, stick);
    joysticks_.push_back(&stick);
}
void Ui::removeJoystick(TouchJoystick& stick) { removeHandle(joysticks_, stick); }

// Rebuilds drawOrder_ from the handles. Its raw pointers hold only as long as no canvas is
// destroyed, so it must not be kept across frames. Inner canvases are left out because hitNode
// reaches them through their root.
void Ui::sortedCanvases() {
    drawOrder_.clear();
    for (const auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) drawOrder_.push_back(c);
    // Top first: the hit test walks from what is drawn last. An insertion sort: a handful
    // of canvases, and no scratch buffer as std::stable_sort would take.
    const auto above = [](const Canvas* a, const Canvas* b) {
        // Canvases with (sortingOrder, wakeOrder) of (0, 3), (10, 1) and (10, 2) end up as (10,
        // 2), (10, 1), (0, 3).
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->wakeOrder() > b->wakeOrder();
    };
    for (std::size_t i = 1; i < drawOrder_.size(); ++i)
        for (std::size_t j = i; j > 0 && above(drawOrder_[j], drawOrder_[j - 1]); --j)
            std::swap(drawOrder_[j], drawOrder_[j - 1]);
}

unsigned Ui::roleOf(Component& c) {
    const ComponentKind* k = &c.kind();
    // A small direct-mapped cache in front of roles_. The low four address bits are dropped
    // because alignment makes them vary little: address 0x1230 gives 0x123, which is slot 3 of 16.
    // Two kinds sharing a slot only cost a scan of roles_. An empty slot has a null kind and so
    // never matches.
    KindRole& recent = recentRoles_[(reinterpret_cast<std::uintptr_t>(k) >> 4) % recentRoles_.size()];
    if (recent.kind == k) return recent.role;
    for (const KindRole& r : roles_)
        if (r.kind == k) {
            recent = r;
            return r.role;
        }
    // Every component of a kind has the same C++ type, so one look decides for all.
    unsigned role = kNone;
    if (dynamic_cast<RectTransform*>(&c)) role |= kRect;
    if (dynamic_cast<CanvasGroup*>(&c)) role |= kGroup;
    if (dynamic_cast<Canvas*>(&c)) role |= kCanvas;
    if (dynamic_cast<Image*>(&c)) role |= kImage;
    if (dynamic_cast<Text*>(&c)) role |= kText;
    if (dynamic_cast<Selectable*>(&c)) role |= kControl;
    roles_.push_back({k, role});
    recent = roles_.back();
    return role;
}

// Depth-first search for the topmost catcher in the tree of `o`; true means `out` is filled and
// the walk stops. `groups` is passed by value, so a group found here affects this object and its
// descendants but not its siblings. The role bits come from dynamic_cast in roleOf, which is what
// makes the static_casts below valid.
bool Ui::hitNode(GameObject& o, const PlacedSpace& parentSpace, GroupState groups, bool isRoot, glm::vec2 p,
                 UiHit& out) {
    if (!o.activeInHierarchy()) return false;
    const RectTransform* rt = nullptr;
    Component* catcher = nullptr;
    for (const auto& holder : o.components()) {
        Component* c = holder.get();
        const unsigned role = roleOf(*c);
        if (role == kNone) continue;
        if (role & kRect) {
            rt = static_cast<RectTransform*>(c);
        } else if (role & kGroup) {
            groups = groups.under(*static_cast<CanvasGroup*>(c));
        } else if (!c->enabled()) {
            if (!isRoot && (role & kCanvas)) return false;  // a disabled inner canvas hides its subtree
        } else if (!catcher) {
            // The first catching component in the list becomes the target. A control whose own
            // flag is off does not catch, but an Image beside it still can.
            if ((role & kImage) && static_cast<Image*>(c)->raycastTarget)
                catcher = c;
            else if ((role & kText) && static_cast<Text*>(c)->raycastTarget)
                catcher = c;
            else if ((role & kControl) && static_cast<Selectable*>(c)->interactable)
                catcher = c;
        }
    }
    // The root's space was already worked out by the caller. An object without a RectTransform
    // hands its parent's space on to its children.
    const PlacedSpace& space = (rt && !isRoot) ? rt->placedIn(parentSpace) : parentSpace;
    const auto& children = o.transform().children();
    // Children are drawn over their parent and later siblings over earlier ones, so the last child
    // is asked first and this object last. A child is tested even when the point lies outside its
    // parent's rectangle.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (hitNode((*it)->gameObject(), space, groups, false, p, out)) return true;
    // The group state is tested only after the children, because a group further down can change
    // it for its own subtree.
    if (!catcher || !rt || !groups.blocksRaycasts || !space.screen.contains(p)) return false;
    out.target = catcher;
    out.receiver = receiverOf(o);
    out.accepted = out.receiver && out.receiver->isInteractable();
    return true;
}

UiHit Ui::hitTest(glm::vec2 p) {
    UiHit hit;
    sortedCanvases();
    for (Canvas* c : drawOrder_) {
        // Only groups above the canvas object are gathered here; hitNode adds those on the object
        // itself.
        const GroupState above =
            c->gameObject().parentObject() ? groupStateOf(*c->gameObject().parentObject()) : GroupState{};
        if (hitNode(c->gameObject(), c->placed(), above, true, p, hit)) break;
    }
    return hit;
}

void Ui::press(Selectable& s, const PointerEvent& e) {
    // pointerDown may run code that destroys the control, so the release goes through a handle.
    const Handle<Selectable> h(&s);
    s.pointerDown(e);
    if (Selectable* still = h.get()) still->pointerUp(e, true);
}

ClickResult Ui::clickAt(glm::vec2 p) {
    const UiHit hit = hitTest(p);
    if (!hit.receiver) {
        if (hit.target) return {false, quoted(hit.target->gameObject()) + " at " + point(p) + " is not a control"};
        return {false, "nothing to click at " + point(p)};
    }
    // A control was hit but would not react; the reason names what holds it back.
    if (!hit.accepted) return {false, blockedReason(hit.receiver->gameObject(), *hit.receiver)};
    press(*hit.receiver, {kAutomationPointer, p, {0, 0}});
    return {true, {}};
}

// The first check that fails gives the reason, so the order matters: activity, the component, its
// own flag, then the groups from the nearest outwards.
std::string Ui::blockedReason(GameObject& o, Selectable& s) {
    const std::string where = quoted(o);
    const std::string kindName = s.kind().name;
    if (!o.activeInHierarchy()) {
        const GameObject* off = &o;
        // There is no early exit, so the outermost switched-off object is the one named. With both
        // Canvas and Retry off in Canvas/Panel/Retry, that is Canvas.
        for (const GameObject* a = &o; a; a = a->parentObject())
            if (!a->activeSelf()) off = a;
        return where + " is inactive (\"" + off->path() + "\" is switched off)";
    }
    if (!s.enabled()) return where + ": its " + kindName + " is disabled";
    if (!s.interactable) return where + ": its " + kindName + " is not interactable";
    for (const GameObject* a = &o; a; a = a->parentObject()) {
        const CanvasGroup* g = a->getComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return where + ": the alpha group on \"" + a->path() + "\" is not interactable";
        if (!g->blocksRaycasts) return where + ": the alpha group on \"" + a->path() + "\" lets pointers through";
        // Groups further up have no say past this one.
        if (g->ignoreParentGroups) break;
    }
    return where + " cannot be clicked";
}

// Rules out the causes one by one to give a precise reason, then lets a real hit test decide.
// `control` is set only at the very end, so every earlier return leaves it null.
UiReach Ui::reach(std::string_view path) {
    UiReach out;
    GameObject* o = world_.findByPath(path);
    if (!o) return out.no("no object at \"" + std::string(path) + "\"");
    Selectable* s = o->getComponent<Selectable>();
    const std::string where = quoted(*o);
    if (!o->activeInHierarchy() && s) return out.no(blockedReason(*o, *s));
    if (!s) return out.no(where + " has no button, toggle, slider or touch control");
    if (!s->isInteractable()) return out.no(blockedReason(*o, *s));
    const RectTransform* rt = o->getComponent<RectTransform>();
    if (!rt) return out.no(where + " has no RectTransform");
    for (const GameObject* a = o; a; a = a->parentObject())
        if (const Canvas* c = a->getComponent<Canvas>(); c && !c->enabled())
            return out.no(where + ": its canvas \"" + a->path() + "\" is disabled");
    const auto r = rt->worldRect();
    if (!r) return out.no(where + " is not under a canvas");
    if (!groupStateOf(*o).blocksRaycasts) return out.no(blockedReason(*o, *s));
    // The part a player can reach: the rectangle clipped to the screen.
    const float x0 = std::max(r->x, 0.0f), y0 = std::max(r->y, 0.0f);
    // On an 800 x 600 screen a rectangle at (700, -20) of 200 x 100 is clipped to (700, 0), 100 x
    // 80, and the tap point becomes (750, 40).
    const float x1 = std::min(r->x + r->width, float(screen_.width()));
    const float y1 = std::min(r->y + r->height, float(screen_.height()));
    if (r->empty() || x1 <= x0 || y1 <= y0)
        return out.no(where + ": its rectangle " + rectText(*r) + " has no area on the screen");
    out.visible = {x0, y0, x1 - x0, y1 - y0};
    const glm::vec2 centre = out.visible.center();
    const UiHit hit = hitTest(centre);
    // Receivers are compared, not targets, so a label or icon that is a child of the button still
    // counts as the button.
    if (hit.receiver != s) {
        if (hit.target)
            return out.no(where + " is covered by \"" + hit.target->gameObject().path() + "\" at " + point(centre));
        return out.no(where + " catches no pointer at " + point(centre));
    }
    out.control = s;
    return out;
}

ClickResult Ui::clickPath(std::string_view path) {
    const UiReach r = reach(path);
    if (!r.control) return {false, r.reason};
    // No second hit test is needed: reach has just made one at this same centre.
    press(*r.control, {kAutomationPointer, r.visible.center(), {0, 0}});
    return {true, {}};
}

const std::shared_ptr<Sprite>& lookSprite(const Selectable& control, ControlLook look) {
    // The result is a reference, so the empty answer needs storage that outlives the call.
    static const std::shared_ptr<Sprite> none;
    const SpriteState& st = control.spriteState;
    switch (look) {
        case ControlLook::Highlighted:
            return st.highlightedSprite;
        case ControlLook::Pressed:
            return st.pressedSprite;
        case ControlLook::Focused:
            // a focused control without a picture of its own looks hovered
            return st.selectedSprite ? st.selectedSprite : st.highlightedSprite;
        case ControlLook::Disabled:
            return st.disabledSprite;
        case ControlLook::Normal:
            break;
    }
    return none;
}

// The order of the tests is the priority: a focused control held by a finger looks pressed, and
// one both focused and hovered looks focused.
ControlLook Ui::lookOf(const Selectable& s) const {
    if (!s.isInteractable()) return ControlLook::Disabled;
    for (const Capture& c : captures_)
        if (c.pressed.get() == &s) return ControlLook::Pressed;
    if (focused_.get() == &s) return ControlLook::Focused;
    if (hovered_.get() == &s) return ControlLook::Highlighted;
    return ControlLook::Normal;
}

// Updates the hover first, then gives each pointer its press or drag and its release, and feeds
// the joysticks last.
void Ui::processPointers() {
    bool mouse = false;
    for (const Pointer& p : input_.pointers()) {
        if (p.id != Input::kMousePointer) continue;
        mouse = true;
        // Looked up again only when the cursor moves or presses, or what it hovered can no
        // longer be pressed: a still cursor over a still screen keeps it.
        const Selectable* was = hovered_.get();
        if (p.position != hoverAt_ || p.down || p.up || (was && !was->isInteractable())) {
            hoverAt_ = p.position;
            const UiHit hit = hitTest(p.position);
            hovered_ = hit.accepted ? hit.receiver : nullptr;
        }
    }
    // With no mouse pointer in this frame's list, an old hover must not linger.
    if (!mouse) hovered_ = Handle<Selectable>();
    for (const Pointer& p : input_.pointers()) {
        const PointerEvent e{p.id, p.position, p.delta};
        auto cap =
            std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
        // Press and release are tested separately, so a tap that begins and ends within one frame
        // gets both.
        if (p.down) {
            const UiHit hit = hitTest(p.position);
            Selectable* s = hit.accepted ? hit.receiver : nullptr;
            if (cap == captures_.end()) {
                // A press on nothing is stored too, with a null control: sliding onto a button
                // afterwards neither drags nor clicks it.
                captures_.push_back({p.id, s});
                cap = captures_.end() - 1;
            } else {
                cap->pressed = s;
            }
            if (s) s->pointerDown(e);
        } else if (cap != captures_.end() && p.held && p.delta != glm::vec2(0)) {
            // A control switched off mid-press stops following; its release still comes.
            if (Selectable* s = cap->pressed.get(); s && s->isActiveAndEnabled()) s->pointerDrag(e);
        }
        if (p.up) {
            // Looked up afresh, since `cap` was found before the handlers above ran.
            cap = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == p.id; });
            if (cap == captures_.end()) continue;
            // Copied because the erase invalidates `cap`. With the capture gone before pointerUp
            // runs, lookOf no longer reports this press to the handlers.
            const Handle<Selectable> pressed = cap->pressed;
            captures_.erase(cap);
            if (Selectable* s = pressed.get()) {
                const bool over = hitTest(p.position).receiver == s;
                s->pointerUp(e, over);
            }
        }
    }
    // Feeding after the pointer loop gives the axes the stick values of this frame's moves.
    for (std::size_t i = 0; i < joysticks_.size(); ++i)
        if (TouchJoystick* j = joysticks_[i].get(); j && j->isActiveAndEnabled()) j->feed();
}

}  // namespace hb
