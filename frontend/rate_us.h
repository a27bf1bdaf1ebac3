// RateUs — the rate-us popup, offered from the third request of a run on, and never
// again once the player has opened the store page from it ("RateUsDone").
//
// A request (CheckForRateUs) records this popup as `instance`, the one a completed
// level asks next. `RateUsCount` counts the requests of this run of the application.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class RateUs : public Component {
public:
    static int RateUsCount;
    Handle<GameObject> RateUsPopup;
    static Handle<RateUs> instance;

    void CheckForRateUs();
    void GoToStoreLink();
    void NotNow();

    static void reflect(TypeBuilder<RateUs>& t);
};

}  // namespace hb
