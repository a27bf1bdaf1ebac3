/*
 * Drives the main menu through two alternative controllers that share the single-instance check,
 * the first-start settings and the music start. Each sets up its menu in start(); after that,
 * button handlers switch panels on and off while update() polls the back key. Flags record whether
 * a panel is in the way, and update() trusts them alone when it decides if the back key may raise
 * the exit panel, so a handler that opens or closes a panel has to keep them in step.
 */
#include "frontend/main_menu.h"

#include "frontend/dont_destroy.h"
#include "frontend/front_end.h"
#include "gameplay/analytics_reporter.h"
#include "gameplay/loading.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"

namespace hb {

Handle<M_Controller> M_Controller::instance;
Handle<MainMenuController> MainMenuController::instance;

namespace {

// A second controller of the same kind removes its object before it does anything.
template <class C>
bool claimInstance(C& self, Handle<C>& instance) {
    // Done before the instance check, so the time scale returns to 1 even when this copy is about
    // to go; a scale of 0 left by the previous scene would otherwise hold up anything in the menu
    // that runs on scaled time.
    self.world().time().setTimeScale(1);
    if (C* first = instance.get(); first && first != &self) {
        // This destroys the object that self belongs to, so a caller that gets false must return
        // without touching its members.
        self.world().destroyNow(self.gameObject());
        return false;
    }
    // Reached when nobody holds the handle or when self already does; both count as a successful
    // claim.
    instance = &self;
    return true;
}

void startMusic() {
    if (SoundsManager* s = SoundsManager::instance.get()) s->OnMusicSource(true);
}

}  // namespace

void writeFirstStartSettings() {
    Preferences& prefs = Engine::current().prefs();
    // FirstTime guards the other three: once it is 1, a later choice such as Music = 0 is not
    // overwritten at the next start.
    if (prefs.getInt(keys::FirstTime) != 0) return;
    Preferences::Defaults firstStart(prefs);  // written again by any start that finds them missing
    prefs.setInt(keys::Music, 1);
    prefs.setInt(keys::Sound, 1);
    prefs.setInt(keys::Vibration, 1);
    prefs.setInt(keys::FirstTime, 1);
}

// --- M_Controller -----------------------------------------------------------------

void M_Controller::awake() {
    if (!claimInstance(*this, instance)) return;
    // The hook captures nothing and looks the menu up when called, so it cannot keep a pointer to
    // a controller from an earlier scene. Restoring the flag is enough, because MainToSettings()
    // leaves the MainMenu objects showing.
    SoundsManager::settingsClosedHook = [] {
        if (M_Controller* menu = M_Controller::instance.get()) menu->isMainMenu = true;
    };
}

void M_Controller::mainState(bool on) { frontend::setActive(MainMenu, on); }

void M_Controller::start() {
    World& e = world();
    Preferences& prefs = *e.service<Preferences>();
    isMainMenu = true;
    {
        // Both are written again at every start of the menu: one replace, and on a fresh
        // data folder one that need not wait for the disk.
        Preferences::Defaults atStart(prefs);
        // Arms the particles for this visit: update() moves the value from 0 to 1 as it shows them
        // and from 1 to 2 as it hides them. As 2 matches neither test, they stay away until the
        // next start().
        prefs.setInt(keys::PlayParticleOnlyFirstTime, 0);
        writeFirstStartSettings();
    }
    // Has to come after writeFirstStartSettings(), which on a first start stores the 1 read here.
    if (prefs.getInt(keys::Sound) == 1) e.service<Audio>()->setListenerVolume(1.0f);
    startMusic();
    mainState(true);
    const int privacy = prefs.getInt(keys::Privacy);
    frontend::setActive(Policy_Back, false);
    if (privacy == 0) {
        frontend::setActive(Policy_Panel, true);
        // With the flag off, the back key cannot raise the exit panel over the policy, and the
        // particles wait until the policy is dealt with.
        isMainMenu = false;
    } else if (privacy == 1) {
        frontend::setActive(Policy_Panel, false);
        isMainMenu = true;
    }
    e.service<Device>()->setSleepTimeout(SleepTimeout::NeverSleep);
    frontend::initializeAds(true);
}

void M_Controller::update() {
    Preferences& prefs = *world().service<Preferences>();
    if (frontend::backKeyHeld(world())) {
        if (isMainMenu) {
            frontend::setActive(Exit_Panel, true);
            // The key is read as held, so clearing the flag is what keeps the next frames of the
            // same press from opening the panel again.
            isMainMenu = false;
        }
    } else if (isMainMenu) {
        if (prefs.getInt(keys::PlayParticleOnlyFirstTime) == 0) {
            prefs.setInt(keys::PlayParticleOnlyFirstTime, 1);
            frontend::setActive(BatParticles, true);
        }
        return;
    }
    // Reached while the back key is held or the main state is off, whichever handler turned it
    // off, so the handlers need no particle code of their own.
    if (prefs.getInt(keys::PlayParticleOnlyFirstTime) == 1) {
        frontend::setActive(BatParticles, false);
        prefs.setInt(keys::PlayParticleOnlyFirstTime, 2);
    }
}

void M_Controller::PlayBtn() {
    mainState(false);
    frontend::playButtonSound();
    if (Loading* loading = Loading::instance.get())
        loading->LoadingScreen(world().scenes().activeSceneIndex() + 1, 4);
    else
        world().log().error("M_Controller: no loading screen in this scene to play through");
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void M_Controller::Exit() {
    frontend::setActive(Exit_Panel, true);
    isMainMenu = false;
    mainState(false);
    frontend::click();
}

void M_Controller::ExitYes() {
    frontend::click();
    // Reported before quit(), since nothing placed after it can be counted on to run.
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame);
    world().service<Device>()->quit();
}

void M_Controller::ExitNo() {
    frontend::click();
    frontend::setActive(Exit_Panel, false);
    // Serves both ways into the panel: Exit() hid the MainMenu objects, the back key left them
    // showing, and switching them on here ends in the same state for both.
    mainState(true);
    isMainMenu = true;
}

void M_Controller::PolicyBtn() {
    frontend::setActive(Policy_Back, true);
    frontend::setActive(Policy_Panel, true);
    mainState(false);
    isMainMenu = false;
    frontend::click();
}

void M_Controller::PolicyAcceptBtn() {
    world().service<Preferences>()->setInt(keys::Privacy, 1);
    frontend::setActive(Policy_Panel, false);
    isMainMenu = true;
    mainState(true);
    frontend::click();
}

// Leaves the saved Privacy value as it was, unlike PolicyAcceptBtn(): going back is not an answer.
void M_Controller::PolicyBackBtn() {
    frontend::setActive(Policy_Panel, false);
    isMainMenu = true;
    mainState(true);
    frontend::click();
}

void M_Controller::OpenPrivacyBtn() {
    world().service<Device>()->openUrl(frontend::privacyPolicyUrl(world()));
    world().service<Preferences>()->setInt(keys::Privacy, 1);
    frontend::setActive(Policy_Panel, false);
    mainState(true);
    isMainMenu = true;
    frontend::click();
}

void M_Controller::RateUSBtn() {
    frontend::click();
    world().service<Device>()->openUrl(frontend::storeDetailsUrl(world()));
}

void M_Controller::MainToSettings() {
    // Keeps the back key from raising the exit panel over the settings; the hook installed in
    // awake() turns the flag on again when they close.
    isMainMenu = false;
    frontend::click();
    if (SoundsManager* s = SoundsManager::instance.get()) s->SettingsPanel();
}

void M_Controller::settings_Ok() {
    SoundsManager* s = SoundsManager::instance.get();
    if (!s) return;
    frontend::click();
    s->SettingsPanelOk();
}

void M_Controller::buttonClick() { frontend::click(); }

void M_Controller::reflect(TypeBuilder<M_Controller>& t) {
    t.field("MainMenu", &M_Controller::MainMenu)
        .field("Policy_Panel", &M_Controller::Policy_Panel)
        .field("Exit_Panel", &M_Controller::Exit_Panel)
        .field("BatParticles", &M_Controller::BatParticles)
        .field("isMainMenu", &M_Controller::isMainMenu)
        .field("Policy_Back", &M_Controller::Policy_Back)
        .op("PlayBtn", &M_Controller::PlayBtn)
        .op("Exit", &M_Controller::Exit)
        .op("ExitYes", &M_Controller::ExitYes)
        .op("ExitNo", &M_Controller::ExitNo)
        .op("PolicyBtn", &M_Controller::PolicyBtn)
        .op("PolicyAcceptBtn", &M_Controller::PolicyAcceptBtn)
        .op("PolicyBackBtn", &M_Controller::PolicyBackBtn)
        .op("OpenPrivacyBtn", &M_Controller::OpenPrivacyBtn)
        .op("RateUSBtn", &M_Controller::RateUSBtn)
        .op("MainToSettings", &M_Controller::MainToSettings)
        .op("settings_Ok", &M_Controller::settings_Ok)
        .op("buttonClick", &M_Controller::buttonClick);
}

// --- MainMenuController -----------------------------------------------------------

void MainMenuController::awake() { claimInstance(*this, instance); }

void MainMenuController::mainState(bool on) { frontend::setActive(MainMenu, on); }

void MainMenuController::start() {
    World& e = world();
    mainState(true);
    writeFirstStartSettings();
    const int privacy = e.service<Preferences>()->getInt(keys::Privacy);
    if (privacy == 0)
        frontend::setActive(PrivacyPanel, true);
    else if (privacy == 1)
        frontend::setActive(PrivacyPanel, false);
    e.service<Device>()->setSleepTimeout(SleepTimeout::NeverSleep);
    startMusic();
}

void MainMenuController::update() {
    // isback stays set until ExitNo(), so a held key opens the panel once, and Isprivacy keeps it
    // from opening over a policy reached through mainToPrivacyNext().
    if (frontend::backKeyHeld(world()) && !isback && !Isprivacy) {
        frontend::setActive(ExitPanel, true);
        isback = true;
    }
}

void MainMenuController::PlayBtn() {
    if (DontDestroy* music = DontDestroy::instance.get())
        if (AudioSource* s = music->PlayBtnSound.get()) s->play();
    mainState(false);
    frontend::playButtonSound();
    world().scenes().loadScene(world().scenes().activeSceneIndex() + 1);
}

void MainMenuController::OnExit() {
    // When the back key has already opened the panel, the button only plays its click.
    if (!isback && !Isprivacy) {
        frontend::setActive(ExitPanel, true);
        mainState(false);
        isback = true;
    }
    frontend::click();
}

void MainMenuController::ExitYes() {
    frontend::click();
    world().service<Device>()->quit();
}

void MainMenuController::ExitNo() {
    frontend::setActive(ExitPanel, false);
    isback = false;
    frontend::click();
    mainState(true);
}

void MainMenuController::mainToPrivacyNext() {
    frontend::click();
    frontend::setActive(PrivacyPanel, true);
    Isprivacy = true;
    mainState(false);
}

void MainMenuController::PolicyAccept() {
    world().service<Preferences>()->setInt(keys::Privacy, 1);
    frontend::setActive(PrivacyPanel, false);
    Isprivacy = false;
    frontend::click();
    mainState(true);
}

void MainMenuController::PolicyDecline() {
    // Closes the panel and clears Isprivacy without writing Privacy, so a player who has never
    // accepted is asked again at the next start().
    PrivacyToMainBack();
    frontend::click();
    mainState(true);
}

void MainMenuController::PrivacyToMainBack() {
    frontend::click();
    mainState(true);
    frontend::setActive(PrivacyPanel, false);
    Isprivacy = false;
}

void MainMenuController::OpenPrivacyUrl() {
    frontend::click();
    world().service<Device>()->openUrl(frontend::privacyPolicyUrlAlt(world()));
    world().service<Preferences>()->setInt(keys::Privacy, 1);
    frontend::setActive(PrivacyPanel, false);
    Isprivacy = false;
}

void MainMenuController::RateUs() {
    frontend::click();
    world().service<Device>()->openUrl(frontend::storeDetailsUrl(world()));
}

void MainMenuController::MainToSettings() {
    frontend::click();
    if (SoundsManager* s = SoundsManager::instance.get()) s->SettingsPanel();
}

void MainMenuController::Settongs_ok() {
    mainState(true);
    frontend::setActive(SettingsPanel, false);
    Isprivacy = false;
    frontend::click();
}

void MainMenuController::buttonClick() { frontend::click(); }

void MainMenuController::reflect(TypeBuilder<MainMenuController>& t) {
    // Fields and operations are found by these strings, so a name such as "Settongs_ok" has to
    // keep its spelling for as long as scene data binds to it.
    t.field("ExitPanel", &MainMenuController::ExitPanel)
        .field("PrivacyPanel", &MainMenuController::PrivacyPanel)
        .field("SettingsPanel", &MainMenuController::SettingsPanel)
        .field("MainMenu", &MainMenuController::MainMenu)
        .field("isback", &MainMenuController::isback)
        .field("Isprivacy", &MainMenuController::Isprivacy)
        .op("PlayBtn", &MainMenuController::PlayBtn)
        .op("OnExit", &MainMenuController::OnExit)
        .op("ExitYes", &MainMenuController::ExitYes)
        .op("ExitNo", &MainMenuController::ExitNo)
        .op("mainToPrivacyNext", &MainMenuController::mainToPrivacyNext)
        .op("PolicyAccept", &MainMenuController::PolicyAccept)
        .op("PolicyDecline", &MainMenuController::PolicyDecline)
        .op("PrivacyToMainBack", &MainMenuController::PrivacyToMainBack)
        .op("OpenPrivacyUrl", &MainMenuController::OpenPrivacyUrl)
        .op("RateUs", &MainMenuController::RateUs)
        .op("MainToSettings", &MainMenuController::MainToSettings)
        .op("Settongs_ok", &MainMenuController::Settongs_ok)
        .op("buttonClick", &MainMenuController::buttonClick);
}

}  // namespace hb
