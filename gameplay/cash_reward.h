// CashReward — the cash a finished level pays: each time its object is shown (the level
// complete panel), `Cash` is added to the saved "Cash" and `Label` shows "+N cash".
// The shops spend it; a rewarded video in the pram shop pays more.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Text;

class CashReward : public Component {
public:
    int Cash = 0;
    Handle<Text> Label;

    void onEnable() override;
    static void reflect(TypeBuilder<CashReward>& t);
};

}  // namespace hb
