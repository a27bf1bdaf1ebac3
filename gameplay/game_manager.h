// gameManager — the mission manager of the gameplay scene.
//
// At creation it repairs the progress keys (gameplay/progress.h) and reads the level
// index; at start it plays the opening cutscene (levels 0 and 1, whose end calls
// GameStartAfter_SCS) or shows the level and types its story at once; 3 s after the
// last letter is typed (so the whole text stays readable for that long), or at the story
// panel's OK if that comes first, OK_Objective hands over to the task logic (once). The
// typing keeps to game time even when frames are long: every letter due is typed.
// On a desktop the mouse is locked for looking while the level plays (HUD shown, no
// settings panel, no panel or pop-up over the middle of the view, the cursor not shown
// for a journal); Escape pauses and frees it, and Escape again resumes. It pauses (the game freezes one second later)
// and resumes, opens the settings, and leaves through the loading screen: the first of Menu, Next and Retry leaves and
// cancels a pending freeze, and the panels' buttons do nothing more; Retry undoes, once, the progress a completion just
// saved. It owns the time scale during play, except that once a button is leaving nothing slows the loading screen
// down. The sound manager and the ad mediator are used only when their `instance` is alive, except the three
// pause/resume cues, which require the sound manager (an error is logged without it).
#pragma once

#include <string>
#include <vector>

#include "gameplay/enums.h"
#include "gameplay/progress.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

class gameManager : public Component {
public:
    GameStatus gameStatus = GameStatus::Start;
    bool isGameOver = false;
    bool IsTimeStart = false;
    bool IsTimeOver = false;
    bool IsTimeLess = false;
    bool isLevelCompButRetry = false;
    bool HasCheckPoint = false;
    bool Revived = false;
    bool IsGameStart = false;
    bool IsLastLevel = false;
    bool FirstTimeOnLoad = false;
    float letterPause = 0.1f;
    Handle<AudioSource> sound;
    std::string objective_text;
    Handle<Text> textComp;
    std::string message;
    std::vector<std::string> StoryTxt;  // one per level index
    Handle<GameObject> hud;
    Handle<GameObject> Story;
    // 0 pause, 1 level complete, 2 last level complete, 3 level failed, 4 revive offer
    std::vector<Handle<GameObject>> Dialogs;
    int LevelNumber = 0;
    std::vector<Handle<GameObject>> levelArray;  // one root per level index
    Handle<GameObject> UiCamera;
    Handle<GameObject> CSCamera;
    bool CryingSound = false;
    bool ShockingSound = false;
    bool DoorKnockingSound = false;
    static Handle<gameManager> instance;
    bool IsCompleted = false;
    Handle<GameObject> CheckInternet;
    Handle<GameObject> PermissionForAd;
    Handle<GameObject> youAreRewarded;
    Handle<GameObject> WatchVideoBtn;
    bool IsRewardedBtn = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void GameStartAfter_SCS();
    void OK_Objective();
    void Pause();
    void Resume();
    void Setting();
    void Menu();
    void Next();
    void Retry();
    void OpenUrl();
    void buttonClick();

    // The level outcome and the rewarded video (game_manager_outcome.cpp).
    void OnLevelComplete();
    void OnLevelFail();
    void OnRevivePopup();
    void WatchVideo();
    void WatchVideo_yes();
    void WatchVideo_No();
    void RewardSuccessfull();
    void RewardFailed();
    void Ok_CheckInternet();
    void ok_RewardedPannel();

    static void reflect(TypeBuilder<gameManager>& t);

private:
    void activeLevel();
    void OnInitialStory();
    Routine TypeText();
    void PauseAdDelay();
    void pauseSounds();
    void resumeSound();
    void AdReward();
    Routine MissionCompleted();
    Routine MissionFailed();
    Routine MissionRevive();
    // Through the loading screen of this scene; straight away (logged) when it has none.
    void loadThroughLoadingScreen(int scene, float seconds);
    // Menu, Next and Retry leave through it; the first one wins and the others (and
    // Resume) do nothing while the loading screen runs. Cancels a pending freeze.
    bool startLeaving();
    GameObject* dialog(std::size_t index);

    bool levelSetUp_ = false;          // OK_Objective has handed the level to the task logic
    bool leaving_ = false;             // a button has started the loading screen
    progress::Keys beforeCompletion_;  // the progress keys as the completion found them
};

}  // namespace hb
