/*
 * Runs three menu screens that hand the player's choice on through saved preferences. On the two
 * level screens start() gathers the child buttons of a container into a list and opens those the
 * save allows, and levelSetting() then turns a button number into a saved level. Both use one
 * helper that swaps a missing or locked number for the first open one, so list position and button
 * number must stay in step. Two screens move by stepping from the active scene, the third goes
 * through the loading screen.
 */
#include "frontend/selection.h"

#include <algorithm>
#include <string>

#include "frontend/front_end.h"
#include "gameplay/loading.h"
#include "gameplay/progress.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {

namespace {

void cue(SoundsLocation sound) {
    // Without a sound manager the cue is skipped silently, so the screens also work in a scene
    // that has none.
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(sound);
}

// The step counts from the active scene, so a screen's neighbours are decided by scene order: -1
// goes back one, 1 goes on one.
void loadRelative(World& e, int step) { e.scenes().loadScene(e.scenes().activeSceneIndex() + step); }

void loadThroughLoadingScreen(World& e, int scene, float seconds) {
    // There is no direct load as a fallback: without a loading screen the error is logged and the
    // current scene stays.
    if (Loading* loading = Loading::instance.get())
        loading->LoadingScreen(scene, seconds);
    else
        e.log().error("no loading screen in this scene to load scene " + std::to_string(scene) + " through");
}

// An unset handle counts as closed, so callers need no null test of their own.
bool isOpen(const Handle<Button>& b) {
    const Button* button = b.get();
    return button && button->interactable;
}

// The button a passed number names, when it exists and is open; otherwise the first
// open button's number, with a warning.
int checkedLevelNumber(World& e, const char* screen, const std::vector<Handle<Button>>& buttons, int levelNum) {
    // Passed numbers start at 1 and the list at 0, so number 3 tests entry 2, while 0 becomes -1
    // and fails the range test before the list is touched.
    const int index = levelNum - 1;
    if (index >= 0 && index < int(buttons.size()) && isOpen(buttons[std::size_t(index)])) return levelNum;
    // This is 0 when no button is open, and the caller must test for that before using the result
    // as a position.
    const int first = firstOpenButtonNumber(buttons);
    e.log().warning(std::string(screen) + ": level button " + std::to_string(levelNum) +
                    " does not exist or is locked; choosing level button " + std::to_string(first));
    return first;
}

void checkLevelLists(const levelManager& m, LoadContext& ctx) {
    const std::string base = ctx.field();
    // Points the context at the faulty field before reporting, so the error names that field
    // instead of the whole component; the last line of the function puts the base name back.
    auto fault = [&](const std::string& field, const std::string& message) {
        ctx.setField(base + "." + field);
        ctx.error(message);
    };
    if (m.ModeContainer.size() != m.LevelBtnsContainer.size())
        fault("LevelBtnsContainer", "holds " + std::to_string(m.LevelBtnsContainer.size()) + " level group(s) for " +
                                        std::to_string(m.ModeContainer.size()) + " mode page(s); each mode needs one");
    if (m.LevelBtnsContainer.empty()) fault("LevelBtnsContainer", "needs a level group for at least one mode");
    for (std::size_t i = 0; i < m.LevelBtnsContainer.size(); ++i) {
        const GameObject* group = m.LevelBtnsContainer[i].get();
        if (!group) {
            fault("LevelBtnsContainer[" + std::to_string(i) + "]", "the level group is not set");
            // Without a group there are no children to count, so the check moves on and can still
            // report faults in later groups.
            continue;
        }
        const int children = group->transform().childCount();
        // A longer list passes; only a group with more children than the list has entries is an
        // error.
        if (children > int(m.levelButton.size()))
            fault("levelButton", "holds " + std::to_string(m.levelButton.size()) + " entries but the level group \"" +
                                     group->path() + "\" has " + std::to_string(children) + " buttons");
    }
    ctx.setField(base);
}

}  // namespace

// Scans from the front, so the lowest open number wins: closed, unset, open gives 3.
int firstOpenButtonNumber(const std::vector<Handle<Button>>& buttons) {
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (isOpen(buttons[k])) return int(k) + 1;
    return 0;
}

// --- ModeSelection ----------------------------------------------------------------

void ModeSelection::update() {
    if (frontend::backKeyPressed(world())) OnBackBtn();
}

void ModeSelection::OnBackBtn() {
    frontend::click();
    loadRelative(world(), -1);
}

void ModeSelection::SelectMode(int SelectNum) {
    // With an empty ModeBtns even 0 fails this test, so the warning is logged and 0 is still saved
    // as the mode.
    if (SelectNum < 0 || SelectNum >= int(ModeBtns.size())) {
        world().log().warning("ModeSelection: mode " + std::to_string(SelectNum) +
                              " has no button; choosing the first mode");
        SelectNum = 0;
    }
    world().service<Preferences>()->setInt(keys::SceneNumber, SelectNum);
    // Clears the mark, child 0 of each mode button, on every button first, so that only the chosen
    // one ends up marked.
    for (const auto& b : ModeBtns)
        if (GameObject* mark = frontend::childOf(b.get(), 0)) mark->setActive(false);
    // The fallback above leaves SelectNum at 0 even for an empty list, so indexing needs this
    // guard.
    if (!ModeBtns.empty())
        if (GameObject* mark = frontend::childOf(ModeBtns[std::size_t(SelectNum)].get(), 0)) mark->setActive(true);
    if (GameObject* play = PlayBtn.get()) frontend::setUsable(play->getComponent<Button>(), true);
    frontend::click();
}

void ModeSelection::OnPlayBtn() {
    frontend::playButtonSound();
    loadRelative(world(), 1);
}

void ModeSelection::reflect(TypeBuilder<ModeSelection>& t) {
    t.field("PlayBtn", &ModeSelection::PlayBtn)
        .field("ModeBtns", &ModeSelection::ModeBtns)
        .op("SelectMode", &ModeSelection::SelectMode)
        .op("OnPlayBtn", &ModeSelection::OnPlayBtn)
        .op("OnBackBtn", &ModeSelection::OnBackBtn);
}

// --- levelManager -----------------------------------------------------------------

void levelManager::start() {
    Preferences& prefs = *world().service<Preferences>();
    int m = prefs.getInt(keys::SceneNumber);
    const int modes = int(LevelBtnsContainer.size());
    // A single-mode screen shows its one group whatever was saved; the keys follow the save.
    if (gamePlayScenes == GamePlayScenes::Multiple && (m < 0 || m >= modes)) {
        world().log().warning("levelManager: the saved mode " + std::to_string(m) + " is not one of the " +
                              std::to_string(modes) + " mode(s) of this screen; showing the first");
        m = 0;
    }
    mode_ = m;
    // With a saved mode of 2, a Single screen shows group 0 while mode_ stays 2 and the level keys
    // are those of mode 2.
    const std::size_t group = gamePlayScenes == GamePlayScenes::Multiple ? std::size_t(m) : 0;
    if (group < ModeContainer.size()) frontend::setActive(ModeContainer[group], true);
    if (group < LevelBtnsContainer.size()) LevelContainer = LevelBtnsContainer[group];
    if (GameObject* container = LevelContainer.get()) {
        const int children = container->transform().childCount();
        // The list only grows: 3 entries and 5 children give 5, while 6 entries and 5 children
        // stay 6 and the last one keeps what it held.
        if (int(levelButton.size()) < children) levelButton.resize(std::size_t(children));
        for (int k = 0; k < children; ++k)
            levelButton[std::size_t(k)] = container->transform().child(k)->gameObject().getComponent<Button>();
        container->setActive(true);
    }
    // Has to come after mode_ and levelButton are set, since it builds its keys from the one and
    // takes its limits from the other.
    LevelsUnlocking();
}

void levelManager::LevelsUnlocking() {
    Preferences& prefs = *world().service<Preferences>();
    // Written before the loop below reads the keys back, so the first button is open even with an
    // empty save.
    prefs.setInt(keys::levels_(mode_, 0), 1);
    // The levels played so far are open: every index below "Level_Completed" (the
    // gameplay scene keeps that count; nothing else writes these keys past level 0).
    const int played = std::min(prefs.getInt(keys::Level_Completed), int(levelButton.size()));
    for (int k = 1; k < played; ++k)
        if (prefs.getInt(keys::levels_(mode_, k)) != 1) prefs.setInt(keys::levels_(mode_, k), 1);
    // The saved keys alone decide here, so a level whose key was set earlier stays open even if it
    // lies beyond the completed count.
    for (std::size_t k = 0; k < levelButton.size(); ++k) {
        const bool open = prefs.getInt(keys::levels_(mode_, int(k))) == 1;
        Button* b = levelButton[k].get();
        if (!b) continue;
        b->interactable = open;
        // Child 0 of a level button is its lock and child 1 its highlight, so the order of
        // children in the scene matters.
        if (GameObject* lock = frontend::childOf(&b->gameObject(), 0)) lock->setActive(!open);
        world().log().info("levelManager: level button " + std::to_string(k) + " of mode " + std::to_string(mode_) +
                           (open ? " open" : " locked"));
    }
}

void levelManager::update() {
    if (frontend::backKeyPressed(world())) BackSceneBtn();
}

void levelManager::levelSetting(int levelNum) {
    // The number may come back changed, so everything below must use the returned one. A result
    // above 0 is a valid position in levelButton after subtracting 1.
    levelNum = checkedLevelNumber(world(), "levelManager", levelButton, levelNum);
    if (levelNum <= 0) return;  // nothing is open: nothing to choose
    // Button k (from 1) is the k-th level, level index k - 1: stored as the number passed,
    // the first level could never be chosen and the fifth would read as "all done".
    progress::pickLevel(*world().service<Preferences>(), levelNum - 1);
    // All highlights go off before one goes on, so an earlier choice does not stay lit.
    for (const auto& b : levelButton)
        if (Button* button = b.get())
            if (GameObject* highlight = frontend::childOf(&button->gameObject(), 1)) highlight->setActive(false);
    if (Button* chosen = levelButton[std::size_t(levelNum - 1)].get())
        if (GameObject* highlight = frontend::childOf(&chosen->gameObject(), 1)) highlight->setActive(true);
    frontend::setUsable(NextBtn.get(), true);
    cue(SoundsLocation::ButtonSound);
}

void levelManager::BackSceneBtn() {
    loadRelative(world(), -1);
    cue(SoundsLocation::ButtonSound);
}

void levelManager::NextSceneBtn() {
    loadRelative(world(), 1);
    cue(SoundsLocation::PlayBtnSoun);
}

void levelManager::reflect(TypeBuilder<levelManager>& t) {
    t.field("gamePlayScenes", &levelManager::gamePlayScenes)
        .field("ModeContainer", &levelManager::ModeContainer)
        .field("LevelBtnsContainer", &levelManager::LevelBtnsContainer)
        .field("LevelContainer", &levelManager::LevelContainer)
        .field("levelButton", &levelManager::levelButton)
        .field("NextBtn", &levelManager::NextBtn)
        .op("levelSetting", &levelManager::levelSetting)
        .op("NextSceneBtn", &levelManager::NextSceneBtn)
        .op("BackSceneBtn", &levelManager::BackSceneBtn);
    // Adds the list checks to the type's description, so mismatched lists are reported with the
    // field at fault.
    t.check(checkLevelLists);
}

// --- SelectionController ----------------------------------------------------------

void SelectionController::start() {
    World& e = world();
    // Only a saved value of 1 touches the volume; with any other value it stays as it was.
    if (e.service<Preferences>()->getInt(keys::Sound) == 1) e.service<Audio>()->setListenerVolume(1.0f);
    e.service<Device>()->setSleepTimeout(SleepTimeout::NeverSleep);
    // Drops whatever the list held, so that entry k always matches child k of the container.
    LevelButtons.clear();
    if (GameObject* container = LevelContainer.get()) {
        for (int k = 0; k < container->transform().childCount(); ++k) {
            Button* b = container->transform().child(k)->gameObject().getComponent<Button>();
            if (b) b->interactable = false;
            // A child without a Button still takes a place in the list, as an empty handle;
            // skipping it would shift the numbers of all later buttons.
            LevelButtons.emplace_back(b);
        }
        container->setActive(true);
    }
    // Runs after every button has been closed, because it only opens buttons and never closes one.
    LevelsUnlocking();
    // Forgets a value set in the scene, so Next stays unusable until levelSetting() accepts a
    // level.
    LevelBtnClicked = false;
    updateNextButton();
}

void SelectionController::LevelsUnlocking() {
    // This is the index of the last open level, not a count: 2 opens buttons 0, 1 and 2. A value
    // past the end simply opens the whole list.
    int unlocked = world().service<Preferences>()->getInt(keys::LevelsUnlocked);
    if (unlocked < 0) {
        world().log().warning("SelectionController: the saved open level " + std::to_string(unlocked) +
                              " is below the first; opening the first level");
        unlocked = 0;
    }
    for (int k = 0; k <= unlocked && k < int(LevelButtons.size()); ++k) {
        Button* b = LevelButtons[std::size_t(k)].get();
        if (!b) continue;
        b->interactable = true;
        if (GameObject* lock = frontend::childOf(&b->gameObject(), 0)) lock->setActive(false);
    }
}

void SelectionController::updateNextButton() { frontend::setUsable(Next.get(), LevelBtnClicked); }

void SelectionController::update() {
    if (frontend::backKeyPressed(world())) BackSceneBtn();
}

void SelectionController::levelSetting(int levelNum) {
    levelNum = checkedLevelNumber(world(), "SelectionController", LevelButtons, levelNum);
    // With nothing open, no level is saved and Next stays as it was.
    if (levelNum <= 0) return;
    progress::pickLevel(*world().service<Preferences>(), levelNum);
    LevelBtnClicked = true;
    updateNextButton();
    frontend::click();
}

void SelectionController::NextSceneBtn() {
    // The scene number is absolute here, unlike the relative steps of the other two screens, so it
    // must be kept in line with the scene order.
    loadThroughLoadingScreen(world(), 3, 3);
    frontend::click();
}

void SelectionController::BackSceneBtn() {
    frontend::click();
    loadThroughLoadingScreen(world(), 1, 3);
}

void SelectionController::reflect(TypeBuilder<SelectionController>& t) {
    t.field("LevelContainer", &SelectionController::LevelContainer)
        .field("LevelButtons", &SelectionController::LevelButtons)
        .field("Next", &SelectionController::Next)
        .field("LevelBtnClicked", &SelectionController::LevelBtnClicked)
        .op("levelSetting", &SelectionController::levelSetting)
        .op("NextSceneBtn", &SelectionController::NextSceneBtn)
        .op("BackSceneBtn", &SelectionController::BackSceneBtn);
}

}  // namespace hb
