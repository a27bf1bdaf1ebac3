/*
 * Adds the payout to the saved total before it touches the label, so a missing label still pays.
 */
#include "gameplay/cash_reward.h"

#include <string>

#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"
#include "platform/ui/text.h"

namespace hb {

void CashReward::onEnable() {
    Preferences& prefs = *world().service<Preferences>();
    // A saved 50 and a Cash of 20 store 70; an absent key counts as 0.
    prefs.setInt(keys::Cash, prefs.getInt(keys::Cash) + Cash);
    if (Text* t = Label.get()) t->text = "+" + std::to_string(Cash) + " cash";
}

void CashReward::reflect(TypeBuilder<CashReward>& t) {
    t.field("Cash", &CashReward::Cash).field("Label", &CashReward::Label);
}

}  // namespace hb
