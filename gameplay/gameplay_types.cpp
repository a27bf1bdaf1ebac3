/*
 * Enters the gameplay enumerations, records and components in the global registry, each class
 * under a fixed text name.
 */
#include "gameplay/gameplay_types.h"

#include "gameplay/activities.h"
#include "gameplay/captions.h"
#include "gameplay/cash_reward.h"
#include "gameplay/enums.h"
#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/game_speed.h"
#include "gameplay/graphics_settings.h"
#include "gameplay/loading.h"
#include "gameplay/revive_timer.h"
#include "gameplay/sounds_manager.h"
#include "platform/data/registry.h"

namespace hb {

void registerGameplayTypes() {
    registerGameplayEnums();
    Registry& r = Registry::global();
    r.record<Activities>("Activities");
    r.component<Loading>("Loading");
    r.component<LoadingProgress>("LoadingProgress");
    // This class and the GameManager registered next are two different types whose names differ
    // only in the case of the first letter, so both entries are needed and neither name may be
    // normalised.
    r.component<gameManager>("gameManager");
    r.component<GameManager>("GameManager");
    r.component<GameLogic>("GameLogic");
    r.component<ReviveTimer>("ReviveTimer");
    r.record<CaptionLine>("CaptionLine");
    r.component<Captions>("Captions");
    r.component<GraphicsSettings>("GraphicsSettings");
    r.component<SoundsManager>("SoundsManager");
    r.component<CashReward>("CashReward");
}

}  // namespace hb
