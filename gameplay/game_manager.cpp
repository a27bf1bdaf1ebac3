/*
 * Carries one level from its opening to the moment a button leaves the scene. awake settles the
 * level index, start picks a cutscene or the direct path, and both paths meet in
 * GameStartAfter_SCS, which shows the level root and types the story before OK_Objective passes
 * control to the task logic. gameStatus ties the rest together: Pause, Resume and the mouse lock
 * that update works out per frame all test it. Two one-way flags guard the steps that must not
 * repeat, levelSetUp_ for the hand-over and leaving_ for the exit.
 */
#include "gameplay/game_manager.h"

#include "gameplay/ad_mediator.h"
#include "gameplay/analytics_reporter.h"
#include "gameplay/game_logic.h"
#include "gameplay/loading.h"
#include "gameplay/progress.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "gameplay/sounds_manager.h"
#include "gameplay/utf8.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace hb {

// Filled in awake, and only while it tests empty, so a second manager created beside the first
// does not replace it.
Handle<gameManager> gameManager::instance;

namespace {

// True means a mediator exists, so callers may use AdMediator::current() straight after without
// another test. Any DisableAds value other than 0 turns the advertisements off.
bool adsAllowed(World& world) {
    return AdMediator::current() && world.service<Preferences>()->getInt(keys::DisableAds) == 0;
}

// The label carries the index as stored, counted from 0: the third level is reported as "=2".
std::string levelText(int level) { return "=" + std::to_string(level); }

// Runs as the load check registered in reflect, so a scene with too few lists' entries is reported
// before play reaches the missing one. Surplus entries are accepted.
void checkLevelLists(const gameManager& g, LoadContext& ctx) {
    const std::string base = ctx.field();
    const std::size_t levels = std::size_t(sceneBuild::LevelCount);
    // The context holds one current field path, which an error is reported against. Moving it to
    // the faulty entry first is what makes the message name that entry.
    auto fault = [&](const std::string& field, const std::string& message) {
        ctx.setField(base + "." + field);
        ctx.error(message);
    };
    if (g.StoryTxt.size() < levels)
        fault("StoryTxt", "holds " + std::to_string(g.StoryTxt.size()) + " story text(s); each level index 0 to " +
                              std::to_string(levels - 1) + " needs one");
    if (g.levelArray.size() < levels)
        fault("levelArray", "holds " + std::to_string(g.levelArray.size()) + " level root(s); each level index 0 to " +
                                std::to_string(levels - 1) + " needs one");
    // This walks the whole list, so an unset root is also reported past the last playable index.
    // An empty list gives only the count error above.
    for (std::size_t i = 0; i < g.levelArray.size(); ++i)
        if (g.levelArray[i].isNull()) fault("levelArray[" + std::to_string(i) + "]", "the level root is not set");
    // Puts the path back as it was found; otherwise whatever is reported next would be blamed on
    // the last faulty entry.
    ctx.setField(base);
}

}  // namespace

// The index must be final here, because start branches on it. The time scale is set outright since
// this class also sets 0 (pause) and 0.25 (after a completion) during play.
void gameManager::awake() {
    gameStatus = GameStatus::Start;
    LevelNumber = progress::repairAtGameplayStart(*world().service<Preferences>(), world().log());
    world().time().setTimeScale(1);
    world().time().setTargetFrameRate(60);
    if (!instance) instance = this;
    // An index outside the range is logged but kept. The uses of it as a list position further
    // down test it again, so it does not read past a list.
    if (LevelNumber < 0 || LevelNumber >= sceneBuild::LevelCount)
        world().log().error("gameManager: Level_Number " + std::to_string(LevelNumber) +
                            " names no level of this scene (0 to " + std::to_string(sceneBuild::LevelCount - 1) + ")");
}

void gameManager::start() {
    if (adsAllowed(world())) AdMediator::current()->showBanner();
    // For these two levels start ends with the cutscene: the story and the level root wait until
    // the cutscene's end calls GameStartAfter_SCS. Levels from 2 up make that call here.
    if (LevelNumber == 0 || LevelNumber == 1) {
        setActive(CSCamera, true);
        // The cutscene objects belong to the task logic, whose Instance is set in its own start,
        // so that start has to run before this one.
        if (GameLogic* logic = GameLogic::Instance.get())
            setActive(LevelNumber == 0 ? logic->StartCutScene : logic->SecondLevelCutScene, true);
        else
            world().log().error("gameManager: no task logic has started; the opening cutscene cannot play");
    } else {
        GameStartAfter_SCS();
    }
    if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::GamePlayMusic);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                   levelText(LevelNumber));
}

// Opens the level but leaves gameStatus alone: OnLevelComplete and OnLevelFail need GamePlaying,
// which OK_Objective sets once the tasks exist. Clearing IsCompleted lets this run report a
// completion.
void gameManager::GameStartAfter_SCS() {
    setActive(UiCamera, true);
    setActive(CSCamera, false);
    world().time().setTimeScale(1);
    IsGameStart = true;
    IsCompleted = false;
    activeLevel();
    // The hand-over is scheduled by the typing routine, 3 s after its last letter.
    OnInitialStory();
}

// Only the current level's root is switched on; the others are not switched off here, so they must
// already be inactive in the scene. The sign is tested before the conversion, as -1 would become
// the largest unsigned value.
void gameManager::activeLevel() {
    if (LevelNumber >= 0 && std::size_t(LevelNumber) < levelArray.size())
        setActive(levelArray[std::size_t(LevelNumber)], true);
    else
        world().log().error("gameManager: level index " + std::to_string(LevelNumber) + " has no level root");
}

// A missing story does not stop the level. The text becomes empty, TypeText then has no letters to
// type and goes on to schedule OK_Objective.
void gameManager::OnInitialStory() {
    if (LevelNumber >= 0 && std::size_t(LevelNumber) < StoryTxt.size()) {
        objective_text = StoryTxt[std::size_t(LevelNumber)];
    } else {
        world().log().error("gameManager: level index " + std::to_string(LevelNumber) + " has no story text");
        objective_text.clear();
    }
    setActive(Story, true);
    startRoutine(TypeText());
}

// Runs across many frames, so the label is looked up through its handle again for each letter
// instead of being held over a wait, during which it could be destroyed.
Routine gameManager::TypeText() {
    co_await seconds(0.2);
    message = objective_text;
    if (Text* t = textComp.get()) t->text.clear();
    // A copy: a second story started meanwhile replaces `message`, not these letters.
    const std::string letters = message;
    // Letters are due every letterPause of game time from here; a frame longer than
    // that types every letter due, so slow frames do not stretch the typing.
    const double begun = world().time().time();
    // Counts letters, while `at` counts bytes; the timing needs the former. With a letterPause of
    // 0.1 and a frame that ends 0.35 s after the start with one letter shown, letters 2, 3 and 4
    // are typed in that frame: 0.35 reaches 0.2 and 0.3 but not 0.4, so the loop waits again after
    // the fourth.
    std::size_t typed = 0;
    for (std::size_t at = 0; at < letters.size();) {
        // A letter of several bytes is appended whole, so the label does not show half a character
        // between two waits.
        const std::size_t n = utf8CharLength(letters, at);
        if (Text* t = textComp.get()) t->text.append(letters, at, n);
        at += n;
        ++typed;
        // Leaves before the wait, so the reading time counts from the last letter and not one
        // letterPause later.
        if (at >= letters.size()) break;
        // With a letterPause of 0 or less every letter would count as due and the text would
        // appear at once; the first test sends such values to the wait below instead.
        if (letterPause > 0 && world().time().time() - begun >= double(letterPause) * double(typed)) continue;
        co_await seconds(letterPause);
    }
    // The whole text stays readable for 3 s before the level takes over.
    if (!levelSetUp_) invoke("OK_Objective", 3);
}

void gameManager::OK_Objective() {
    // The story panel's OK may come before the scheduled call: the level is set up once,
    // so the player and the baby are not put back at their start points mid-play.
    cancelInvoke("OK_Objective");
    // Set once and not cleared in this class, so a second press of OK or a late scheduled call
    // ends here.
    if (levelSetUp_) return;
    levelSetUp_ = true;
    // Reached while paused (the pause began less than a second before this call): the
    // pause panel stays and Resume brings the HUD and the playing state.
    const bool paused = gameStatus == GameStatus::Pause;
    // While paused, IsGameStart stays false, as Pause left it; Resume sets it to true.
    if (!paused) IsGameStart = true;
    setActive(Story, false);
    setActive(UiCamera, false);
    if (!paused) setActive(hud, true);
    // The level root was activated back in GameStartAfter_SCS, so the task logic finds its objects
    // in an active level.
    if (GameLogic* logic = GameLogic::Instance.get())
        logic->setupCurrentLevel();
    else
        world().log().error("gameManager: no task logic has started; the level has no tasks");
    // Comes last, after the task list is set up, because this state is what lets an outcome be
    // reported and the mouse be locked.
    if (!paused) gameStatus = GameStatus::GamePlaying;
}

// Handles Escape first and the mouse lock second, so a pause made in this frame frees the pointer
// in the same frame.
void gameManager::update() {
    Input& in = *world().service<Input>();
    // While the settings are open, Escape neither pauses nor resumes, and the mouse stays free.
    const bool settingsOpen = SoundsManager::instance && SoundsManager::instance->Settings &&
                              SoundsManager::instance->Settings->activeInHierarchy();
    // After a completion or a failure no branch matches, so Escape cannot bring the pause panel up
    // over the result panel.
    if (in.getKeyDown(key::Escape) && !leaving_ && !settingsOpen) {
        if (gameStatus == GameStatus::Pause)
            Resume();
        else if (gameStatus == GameStatus::Start || gameStatus == GameStatus::GamePlaying)
            Pause();
    }
    const GameObject* shownHud = hud.get();
    // Worked out afresh each frame from what is shown, so code that opens a panel need not release
    // the pointer, nor lock it again on closing.
    bool look = gameStatus == GameStatus::GamePlaying && !leaving_ && shownHud && shownHud->activeInHierarchy() &&
                !settingsOpen && !in.cursorVisible();
    // Whatever panel or pop-up covers the view (a reward, an advertisement) needs the pointer.
    if (look)
        look =
            world().service<Ui>()->hitTest(glm::vec2(world().service<Ui>()->screen().size()) * 0.5f).target == nullptr;
    // The hit test above runs only when everything else allows looking. It probes the middle of
    // the screen, (960, 540) at 1920 by 1080, so a panel that leaves the middle free does not
    // release the mouse.
    in.setCursorLocked(look);
}

// A manager that is not the registered one leaves the pointer alone, since another is still in
// charge of it. An empty handle counts as this one's own.
void gameManager::onDestroy() {
    // The next scene (a menu) needs a free, visible pointer.
    if (instance.get() == this || !instance) {
        world().service<Input>()->setCursorLocked(false);
        world().service<Input>()->setCursorVisible(true);
    }
}

// Gives nullptr in two cases: an index past the list, which is logged, and an entry that no longer
// leads to an object, which is not. Callers test the result before using it.
GameObject* gameManager::dialog(std::size_t index) {
    if (index < Dialogs.size()) return Dialogs[index].get();
    world().log().error("gameManager: Dialogs has no panel " + std::to_string(index));
    return nullptr;
}

// Also works while the story is being typed, when the state is still Start. The early return keeps
// a second call from scheduling another freeze.
void gameManager::Pause() {
    if (gameStatus == GameStatus::Pause || gameStatus == GameStatus::GameOver ||
        gameStatus == GameStatus::LevelComplete)
        return;
    buttonClick();
    gameStatus = GameStatus::Pause;
    // Time runs on until PauseAdDelay sets the scale to 0. The name must match the one registered
    // in reflect and the one Resume and startLeaving cancel.
    invoke("PauseAdDelay", 1);
    IsGameStart = false;
    if (GameObject* panel = dialog(0)) panel->setActive(true);
    setActive(hud, false);
    pauseSounds();
}

// The advertisement depends on adsAllowed, the freeze does not: the game stops either way.
void gameManager::PauseAdDelay() {
    if (adsAllowed(world())) {
        AdMediator::current()->ShowInterstitial();
        AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Pause");
    }
    world().time().setTimeScale(0);
}

// Works only from the paused state, so a stray call cannot revive a finished level, and not once a
// button is leaving.
void gameManager::Resume() {
    if (gameStatus != GameStatus::Pause || leaving_) return;
    gameStatus = GameStatus::GamePlaying;
    // A resume within the first second must not be followed by the freeze and the
    // interstitial of the pause it ends.
    cancelInvoke("PauseAdDelay");
    buttonClick();
    world().time().setTimeScale(1);
    if (GameObject* panel = dialog(0)) panel->setActive(false);
    setActive(hud, true);
    IsGameStart = true;
    if (AdMediator* ads = AdMediator::current()) ads->HideBanner();
    resumeSound();
}

// With no cue flag set it returns before looking for the sound manager, so a missing manager is
// logged only when there is something to pause. The flags stay set, which is how resumeSound knows
// what to start again.
void gameManager::pauseSounds() {
    if (!CryingSound && !ShockingSound && !DoorKnockingSound) return;
    SoundsManager* sounds = SoundsManager::instance.get();
    if (!sounds) {
        world().log().error("gameManager: a running cue cannot be paused: there is no sound manager");
        return;
    }
    if (CryingSound) sounds->PauseSound(SoundsLocation::findCryingBaby);
    if (ShockingSound) sounds->PauseSound(SoundsLocation::ShookingSound);
    if (DoorKnockingSound) sounds->PauseSound(SoundsLocation::DoorKnocking);
}

// Mirrors pauseSounds on the same flags: if only CryingSound and DoorKnockingSound are set, those
// two cues play and the third stays silent.
void gameManager::resumeSound() {
    if (!CryingSound && !ShockingSound && !DoorKnockingSound) return;
    SoundsManager* sounds = SoundsManager::instance.get();
    if (!sounds) {
        world().log().error("gameManager: a paused cue cannot be resumed: there is no sound manager");
        return;
    }
    if (CryingSound) sounds->Play_Sound(SoundsLocation::findCryingBaby);
    if (ShockingSound) sounds->Play_Sound(SoundsLocation::ShookingSound);
    if (DoorKnockingSound) sounds->Play_Sound(SoundsLocation::DoorKnocking);
}

void gameManager::Setting() {
    if (SoundsManager::instance) SoundsManager::instance->SettingsPanel();
}

// The fallback loads at once, and `seconds` then has no effect.
void gameManager::loadThroughLoadingScreen(int scene, float seconds) {
    if (Loading* loading = Loading::instance.get()) {
        loading->LoadingScreen(scene, seconds);
        return;
    }
    world().log().error("gameManager: no loading screen in this scene; loading build index " + std::to_string(scene) +
                        " directly");
    world().scenes().loadScene(scene);
}

// Gives true to the first caller only. Callers return on false before doing anything else, so a
// double click neither loads twice nor undoes progress twice.
bool gameManager::startLeaving() {
    if (leaving_) return false;
    leaving_ = true;
    // A pause less than a second old would freeze the game, and with it the loading
    // screen's waits, after the button has set the time scale to 1.
    cancelInvoke("PauseAdDelay");
    return true;
}

void gameManager::Menu() {
    if (!startLeaving()) return;
    buttonClick();
    // The scale may be 0 from a pause or 0.25 from a completion, and the loading screen waits on
    // game time.
    world().time().setTimeScale(1);
    loadThroughLoadingScreen(sceneBuild::MainMenu, 3);
}

// Loads the same scene as Retry and passes no level number: which level opens is decided by the
// saved progress that awake reads.
void gameManager::Next() {
    if (!startLeaving()) return;
    buttonClick();
    loadThroughLoadingScreen(sceneBuild::Gameplay, 3);
    world().time().setTimeScale(1);
}

void gameManager::Retry() {
    if (!startLeaving()) return;
    // Undo the progress the completion just saved, once: the flag is spent here.
    if (isLevelCompButRetry) {
        // Has to be written back before the scene loads again, because the new manager takes its
        // level from these keys.
        progress::undoCompletion(*world().service<Preferences>(), beforeCompletion_);
        isLevelCompButRetry = false;
    }
    buttonClick();
    world().time().setTimeScale(1);
    loadThroughLoadingScreen(sceneBuild::Gameplay, 3);
    // LevelNumber is this run's own copy, so undoing the saved progress does not change the level
    // reported here.
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted,
                                   levelText(LevelNumber));
}

void gameManager::OpenUrl() {
    buttonClick();
    // The path added below begins with a slash, so all slashes at the end of the setting are
    // dropped first. The loop tests for an empty string because back() needs at least one
    // character.
    std::string host = world().service<Settings>()->getString("storeHost", "https://play.google.com");
    while (!host.empty() && host.back() == '/') host.pop_back();
    world().service<Device>()->openUrl(host +
                                       "/store/apps/details?id=" + world().service<Device>()->applicationIdentifier());
}

void gameManager::buttonClick() {
    if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::ButtonSound);
}

// LevelNumber is listed with a range, yet awake overwrites whatever value the scene gives it.
void gameManager::reflect(TypeBuilder<gameManager>& t) {
    t.field("gameStatus", &gameManager::gameStatus)
        .field("isGameOver", &gameManager::isGameOver)
        .field("IsTimeStart", &gameManager::IsTimeStart)
        .field("IsTimeOver", &gameManager::IsTimeOver)
        .field("IsTimeLess", &gameManager::IsTimeLess)
        .field("isLevelCompButRetry", &gameManager::isLevelCompButRetry)
        .field("HasCheckPoint", &gameManager::HasCheckPoint)
        .field("Revived", &gameManager::Revived)
        .field("IsGameStart", &gameManager::IsGameStart)
        .field("IsLastLevel", &gameManager::IsLastLevel)
        .field("FirstTimeOnLoad", &gameManager::FirstTimeOnLoad)
        .field("letterPause", &gameManager::letterPause)
        .field("sound", &gameManager::sound)
        .field("objective_text", &gameManager::objective_text)
        .field("textComp", &gameManager::textComp)
        .field("message", &gameManager::message)
        .field("StoryTxt", &gameManager::StoryTxt)
        .field("hud", &gameManager::hud)
        .field("Story", &gameManager::Story)
        .field("Dialogs", &gameManager::Dialogs)
        .field("LevelNumber", &gameManager::LevelNumber, Range{0, sceneBuild::LevelCount - 1})
        .field("levelArray", &gameManager::levelArray)
        .field("UiCamera", &gameManager::UiCamera)
        .field("CSCamera", &gameManager::CSCamera)
        .field("CryingSound", &gameManager::CryingSound)
        .field("ShockingSound", &gameManager::ShockingSound)
        .field("DoorKnockingSound", &gameManager::DoorKnockingSound)
        .field("IsCompleted", &gameManager::IsCompleted)
        .field("CheckInternet", &gameManager::CheckInternet)
        .field("PermissionForAd", &gameManager::PermissionForAd)
        .field("youAreRewarded", &gameManager::youAreRewarded)
        .field("WatchVideoBtn", &gameManager::WatchVideoBtn)
        .field("IsRewardedBtn", &gameManager::IsRewardedBtn);
    // These names are what invoke looks up: OK_Objective and PauseAdDelay must keep matching the
    // strings used in the calls above.
    t.op("GameStartAfter_SCS", &gameManager::GameStartAfter_SCS)
        .op("OK_Objective", &gameManager::OK_Objective)
        .op("Pause", &gameManager::Pause)
        .op("Resume", &gameManager::Resume)
        // Called by name one second after Pause.
        .op("PauseAdDelay", &gameManager::PauseAdDelay)
        .op("Setting", &gameManager::Setting)
        .op("Menu", &gameManager::Menu)
        .op("Next", &gameManager::Next)
        .op("Retry", &gameManager::Retry)
        .op("OpenUrl", &gameManager::OpenUrl)
        .op("buttonClick", &gameManager::buttonClick)
        .op("OnLevelComplete", &gameManager::OnLevelComplete)
        .op("OnLevelFail", &gameManager::OnLevelFail)
        .op("OnRevivePopup", &gameManager::OnRevivePopup)
        .op("WatchVideo", &gameManager::WatchVideo)
        .op("WatchVideo_yes", &gameManager::WatchVideo_yes)
        .op("WatchVideo_No", &gameManager::WatchVideo_No)
        .op("RewardSuccessfull", &gameManager::RewardSuccessfull)
        .op("RewardFailed", &gameManager::RewardFailed)
        .op("Ok_CheckInternet", &gameManager::Ok_CheckInternet)
        .op("ok_RewardedPannel", &gameManager::ok_RewardedPannel);
    t.check(checkLevelLists);
}

}  // namespace hb
