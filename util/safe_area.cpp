/*
 * Carries a change of the safe area from a polling component to the panels through one static list
 * of listeners keyed by owner. The detector compares the screen's value with its stored copy and
 * raises the event on a difference; panels turn the rectangle into anchors. A panel's awake has to
 * find its RectTransform before onEnable, which subscribes only when there is one.
 */
#include "util/safe_area.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/window.h"

namespace hb {

void SafeAreaEvent::subscribe(const Component& owner, Listener listener) {
    // Dropping the owner's earlier entry keeps one listener per owner, so enabling twice does not
    // refresh twice.
    unsubscribe(owner);
    entries_.push_back({Handle<Component>(const_cast<Component*>(&owner)), std::move(listener)});
}

void SafeAreaEvent::unsubscribe(const Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner.get() == &owner || !e.owner; });
}

void SafeAreaEvent::raise(const Rect& safeArea) {
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // A listener may subscribe or unsubscribe others: call a copy, skip the gone ones.
    const std::vector<Entry> now = entries_;
    // A listener added during this loop waits for the next raise; one unsubscribed during it, but
    // whose owner still exists, is called this once more.
    for (const Entry& e : now)
        if (e.owner) e.listener(safeArea);
}

bool SafeAreaEvent::hasListeners() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.owner); });
}

void SafeAreaDetection::awake() { _safeArea = world().service<Screen>()->safeArea(); }

void SafeAreaDetection::update() {
    const Rect now = world().service<Screen>()->safeArea();
    if (now == _safeArea) return;
    // Stored before the raise, so the next frame compares with the new area and one change is
    // announced once.
    _safeArea = now;
    if (OnSafeAreaChanged.hasListeners()) OnSafeAreaChanged.raise(now);
}

void SafeAreaDetection::reflect(TypeBuilder<SafeAreaDetection>&) {}

void SafeAreaPanel::awake() {
    RectTransform* rect = gameObject().getComponent<RectTransform>();
    _rectTransform = Handle<RectTransform>(rect);
    if (!rect) {
        world().log().warning("SafeAreaPanel on " + gameObject().path() + ": no RectTransform to fit to the safe area");
        return;
    }
    RefreshPanel(world().service<Screen>()->safeArea());
}

void SafeAreaPanel::onEnable() {
    if (_rectTransform)
        SafeAreaDetection::OnSafeAreaChanged.subscribe(*this, [this](const Rect& r) { RefreshPanel(r); });
}

void SafeAreaPanel::onDisable() { SafeAreaDetection::OnSafeAreaChanged.unsubscribe(*this); }

void SafeAreaPanel::RefreshPanel(const Rect& safeArea) {
    RectTransform* rect = _rectTransform.get();
    if (!rect) return;
    const glm::vec2 screen = world().service<Screen>()->size();
    // Anchors are fractions of the screen: an area at (0, 100) sized 1000 x 1800 on a 1000 x 2000
    // screen gives (0, 0.05) and (1, 0.95).
    rect->anchorMin = safeArea.position() / screen;
    rect->anchorMax = (safeArea.position() + safeArea.size()) / screen;
}

void SafeAreaPanel::reflect(TypeBuilder<SafeAreaPanel>&) {}

}  // namespace hb
