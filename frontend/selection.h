// ModeSelection, levelManager and SelectionController — the mode and level screens
// between the main menu and the gameplay scene.
//
// ModeSelection saves the chosen mode ("SceneNumber") and makes play usable.
// levelManager shows the level buttons of the saved mode (or the first, for Single),
// opens button k of mode m when "levels_m_k" is exactly 1 (button 0 is always opened,
// and so is every level below the saved "Level_Completed": the progress of play), and
// saves the level of the chosen button as the next level (progress::pickLevel): buttons
// pass numbers from 1, button k is level index k - 1, which the gameplay scene reads.
// SelectionController opens buttons 0 to "LevelsUnlocked" and moves on through the
// loading screen. The back key leaves each screen at once.
// Bad saved numbers: a mode outside a multi-mode screen's lists shows the first mode, an open
// count below 0 opens the first button; a number passed for a button that does not
// exist or is locked chooses the first open one. Each logs a warning.
#pragma once

#include <vector>

#include "gameplay/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/button.h"

namespace hb {

class ModeSelection : public Component {
public:
    Handle<GameObject> PlayBtn;
    std::vector<Handle<GameObject>> ModeBtns;

    void update() override;
    void SelectMode(int SelectNum);
    void OnPlayBtn();
    void OnBackBtn();

    static void reflect(TypeBuilder<ModeSelection>& t);
};

class levelManager : public Component {
public:
    GamePlayScenes gamePlayScenes = GamePlayScenes::Single;
    std::vector<Handle<GameObject>> ModeContainer;
    std::vector<Handle<GameObject>> LevelBtnsContainer;
    Handle<GameObject> LevelContainer;
    std::vector<Handle<Button>> levelButton;
    Handle<Button> NextBtn;

    void start() override;
    void update() override;
    void levelSetting(int levelNum);
    void NextSceneBtn();
    void BackSceneBtn();

    static void reflect(TypeBuilder<levelManager>& t);

private:
    int mode_ = 0;
    void LevelsUnlocking();
};

class SelectionController : public Component {
public:
    Handle<GameObject> LevelContainer;
    std::vector<Handle<Button>> LevelButtons;
    Handle<Button> Next;
    bool LevelBtnClicked = false;

    void start() override;
    void update() override;
    void levelSetting(int levelNum);
    void NextSceneBtn();
    void BackSceneBtn();

    static void reflect(TypeBuilder<SelectionController>& t);

private:
    void updateNextButton();
    void LevelsUnlocking();
};

// The number the first open button of `buttons` passes (its index + 1), or 0 when none is.
int firstOpenButtonNumber(const std::vector<Handle<Button>>& buttons);

}  // namespace hb
