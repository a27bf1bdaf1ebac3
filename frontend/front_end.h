// What every front-end screen shares: the click of a button, the back key, switching
// designer-set objects on and off, the pages the menus open, and starting the ads.
//
// The click is the sound manager's ButtonSound source, skipped when no sound manager
// exists. The back key is Escape or the gamepad's B (the named button "Cancel"), read
// as held this frame by the menu, as pressed this frame by the screens that leave. Addresses come from
// content/settings.json: "privacyPolicyUrl" (the menu controller's page), "privacyPolicyUrlAlt" (the second
// controller's and the notice's page) and the store's details page "storeHost" + "/store/apps/details?id="
// + the application identifier.
#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace hb {

class Button;

namespace frontend {

inline constexpr const char* BackButton = "Cancel";

void click();
void playButtonSound();
bool backKeyHeld(World& world);
// Pressed this frame (the selection and store screens leave once per press).
bool backKeyPressed(World& world);

using hb::setActive;  // one object: platform/core/game_object.h
void setActive(const std::vector<Handle<GameObject>>& objects, bool active);
// Child `index` of the object, or nullptr.
GameObject* childOf(GameObject* object, int index);
// The button's interactable flag and, when it has one, its animator's enabled flag.
void setUsable(Button* button, bool usable);

std::string privacyPolicyUrl(World& world);
std::string privacyPolicyUrlAlt(World& world);
std::string storeDetailsUrl(World& world);

// Starts the ad mediator's initialisation when a live mediator is registered (it reads
// the consent answer itself). `unlessStarted`: skip a mediator already initialised.
void initializeAds(bool unlessStarted);

}  // namespace frontend
}  // namespace hb
