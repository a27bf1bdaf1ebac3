/*
 * Gives the menu screens one set of helpers for sounds, the back key, switching objects, web
 * addresses and starting the ads. The functions keep no state of their own: they look up services
 * through the world passed in, or singletons that may be absent. A missing sound manager means
 * silence, and a missing ad mediator means a logged warning and no start.
 */
#include "frontend/front_end.h"

#include "gameplay/ad_mediator.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/services/device.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"

namespace hb::frontend {

namespace {
void playSource(const Handle<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->play();
}
std::string trimmedHost(World& world) {
    // Trailing slashes are cut so that storeDetailsUrl() can append a path that begins with one: a
    // host ending in two slashes and a host ending in none give the same address.
    std::string host = world.service<Settings>()->getString("storeHost", "https://play.google.com");
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}
}  // namespace

void click() {
    if (SoundsManager* s = SoundsManager::instance.get()) playSource(s->ButtonSound);
}

void playButtonSound() {
    if (SoundsManager* s = SoundsManager::instance.get()) playSource(s->PlayButtonSound);
}

bool backKeyHeld(World& world) {
    return world.service<Input>()->getKey(key::Escape) || world.service<Input>()->getButton(BackButton);
}

bool backKeyPressed(World& world) {
    return world.service<Input>()->getKeyDown(key::Escape) || world.service<Input>()->getButtonDown(BackButton);
}

void setActive(const std::vector<Handle<GameObject>>& objects, bool active) {
    for (const auto& o : objects) hb::setActive(o, active);
}

GameObject* childOf(GameObject* object, int index) {
    // The range is checked before child() is called: with 3 children, 0 to 2 pass, while -1 and 3
    // give nullptr.
    if (!object || index < 0 || index >= object->transform().childCount()) return nullptr;
    return &object->transform().child(index)->gameObject();
}

void setUsable(Button* button, bool usable) {
    if (!button) return;
    button->interactable = usable;
    if (Component* animator = button->animatorComponent()) animator->setEnabled(usable);
}

std::string privacyPolicyUrl(World& world) { return world.service<Settings>()->getString("privacyPolicyUrl"); }
std::string privacyPolicyUrlAlt(World& world) { return world.service<Settings>()->getString("privacyPolicyUrlAlt"); }

std::string storeDetailsUrl(World& world) {
    return trimmedHost(world) + "/store/apps/details?id=" + world.service<Device>()->applicationIdentifier();
}

void initializeAds(bool unlessStarted) {
    AdMediator* ads = AdMediator::current();
    if (!ads) {
        if (Engine* e = Engine::currentOrNull()) e->log().warning("no ad mediator: the ads start later");
        return;
    }
    // The main menu passes true, so coming back to it does not initialise a second time; the
    // consent screen passes false, and InitializeAds() then runs whatever the state.
    if (unlessStarted && ads->initializedState()) return;
    ads->InitializeAds();
}

}  // namespace hb::frontend
