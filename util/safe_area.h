// The safe area's watcher and the panels kept inside it.
//
// SafeAreaDetection remembers the screen's safe area at creation and, every frame, when
// the screen's safe area differs (a rotation, a resize, a notch that appears), stores
// it and raises the static event OnSafeAreaChanged with it. SafeAreaPanel fits its
// RectTransform's anchors to the safe area: at creation to the current one, and, while
// enabled, each time the event is raised — in the same frame as the change. Anchors
// are the safe area's corners over the screen's size; without a RectTransform a panel
// logs one warning and does nothing.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/rect.h"

namespace hb {

class RectTransform;

// A static event: listeners belong to a component and are dropped once it is gone.
class SafeAreaEvent {
public:
    using Listener = std::function<void(const Rect&)>;
    void subscribe(const Component& owner, Listener listener);
    void unsubscribe(const Component& owner);
    void raise(const Rect& safeArea);
    bool hasListeners() const;

private:
    struct Entry {
        Handle<Component> owner;
        Listener listener;
    };
    std::vector<Entry> entries_;
};

class SafeAreaDetection : public Component {
public:
    static inline SafeAreaEvent OnSafeAreaChanged;

    void awake() override;
    void update() override;
    static void reflect(TypeBuilder<SafeAreaDetection>& t);

private:
    Rect _safeArea;
};

class SafeAreaPanel : public Component {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<SafeAreaPanel>& t);

private:
    void RefreshPanel(const Rect& safeArea);
    Handle<RectTransform> _rectTransform;
};

}  // namespace hb
