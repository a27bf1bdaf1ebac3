#include "staging/revive_danger.h"

#include <string>

#include "gameplay/game_manager.h"
#include "interaction/interaction_manager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"

namespace hb {

Handle<ReviveDanger> ReviveDanger::pending;

namespace {

// The player's controls as the interaction manager switches them: movement, look and
// the reticle (which would sit over the revive panel); the manager itself stands still
// meanwhile, so neither the interact key nor a click on the panel's buttons reaches
// what the player was looking at.
void setControls(GameObject& player, bool on) {
    auto* controls = player.getComponentInChildren<VeskInteractionManagerScript>(true);
    if (!controls) {
        player.world().log().error("ReviveDanger: '" + player.path() +
                                   "' has no interaction manager to switch the controls");
        return;
    }
    controls->setEnabled(on);
    if (on) {
        controls->enableMovement();
        controls->enableMouseLook();
        controls->showReticleAndInteractionLabel();
    } else {
        controls->disableMovement();
        controls->disableMouseLook();
        controls->hideReticleAndInteractionLabel();
    }
}

}  // namespace

void ReviveDanger::onTriggerEnter(Collider& other) {
    GameObject& who = other.gameObject();
    if (!who.compareTag("Player")) return;
    gameManager* manager = gameManager::instance.get();
    if (!manager) {
        world().log().error("ReviveDanger: no mission manager");
        return;
    }
    // Only during play, and one offer at a time.
    if (manager->gameStatus != GameStatus::GamePlaying || manager->IsCompleted || pending) return;
    if (manager->Revived) {
        manager->OnLevelFail();  // the offer of this scene is spent
        return;
    }
    player_ = &who;
    pending = this;
    setControls(who, false);
    manager->OnRevivePopup();
}

bool ReviveDanger::revive() {
    if (pending.get() == this) pending = {};
    gameManager* manager = gameManager::instance.get();
    GameObject* player = player_.get();
    if (!manager || !player) {
        world().log().error(std::string("ReviveDanger: '") + gameObject().path() + "' cannot revive: no " +
                            (manager ? "player" : "mission manager"));
        return false;
    }
    manager->Revived = true;
    if (manager->Dialogs.size() > 4)
        if (GameObject* panel = manager->Dialogs[4].get()) panel->setActive(false);
    if (GameObject* hud = manager->hud.get()) hud->setActive(true);
    if (GameObject* safe = SafePoint.get()) {
        player->transform().setPosition(safe->transform().position());
        player->transform().setRotation(safe->transform().rotation());
    }
    setControls(*player, true);
    return true;
}

void ReviveDanger::reflect(TypeBuilder<ReviveDanger>& t) {
    t.field("SafePoint", &ReviveDanger::SafePoint);
    t.check([](const ReviveDanger& d, LoadContext& ctx) {
        ctx.setField("SafePoint");
        if (d.SafePoint.isNull()) ctx.error("the reference is not set");
    });
}

void RewardRevive::onEnable() {
    if (ReviveDanger* danger = ReviveDanger::pending.get()) danger->revive();
}

}  // namespace hb
