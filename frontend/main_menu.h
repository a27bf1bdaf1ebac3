// M_Controller and MainMenuController — the main menu's two controllers; a scene uses
// one of them.
//
// M_Controller keeps the menu's main state (`isMainMenu`: no panel open), opens the
// privacy-policy panel until the policy is accepted or its page opened ("Privacy"),
// puts up the exit confirmation on the back key only in the main state, shows the bat
// particles on the first main-state frame of each visit, writes the first-start
// settings, starts the music and the ads, and plays through the loading screen. The
// sound manager's settings panel hands the menu back through its closing hook.
// MainMenuController is the reduced variant: its own flags (`isback`, `Isprivacy`),
// a direct load on play, no particles, no ads, no analytics.
// One live instance of each; a second copy removes its object at creation.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class M_Controller : public Component {
public:
    std::vector<Handle<GameObject>> MainMenu;
    Handle<GameObject> Policy_Panel;
    Handle<GameObject> Exit_Panel;
    Handle<GameObject> BatParticles;
    bool isMainMenu = false;
    static Handle<M_Controller> instance;
    // The policy panel's way back to the menu, shown only when the menu's button opened
    // it (the first start asks for the policy to be accepted, with no way round).
    Handle<GameObject> Policy_Back;

    void awake() override;
    void start() override;
    void update() override;

    void PlayBtn();
    void Exit();
    void ExitYes();
    void ExitNo();
    void PolicyBtn();
    void PolicyAcceptBtn();
    void PolicyBackBtn();
    void OpenPrivacyBtn();
    void RateUSBtn();
    void MainToSettings();
    void settings_Ok();
    void buttonClick();

    static void reflect(TypeBuilder<M_Controller>& t);

private:
    void mainState(bool on);
};

class MainMenuController : public Component {
public:
    Handle<GameObject> ExitPanel;
    Handle<GameObject> PrivacyPanel;
    Handle<GameObject> SettingsPanel;
    std::vector<Handle<GameObject>> MainMenu;
    static Handle<MainMenuController> instance;
    bool isback = false;
    bool Isprivacy = false;

    void awake() override;
    void start() override;
    void update() override;

    void PlayBtn();
    void OnExit();
    void ExitYes();
    void ExitNo();
    void mainToPrivacyNext();
    void PolicyAccept();
    void PolicyDecline();
    void PrivacyToMainBack();
    void OpenPrivacyUrl();
    void RateUs();
    void MainToSettings();
    void Settongs_ok();
    void buttonClick();

    static void reflect(TypeBuilder<MainMenuController>& t);

private:
    void mainState(bool on);
};

// Writes "Music", "Sound", "Vibration" = 1 and "FirstTime" = 1 when "FirstTime" is 0.
void writeFirstStartSettings();

}  // namespace hb
