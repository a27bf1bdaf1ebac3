// GameLogic — the task logic of one level of the gameplay scene.
//
// When the mission manager hands the level over (setupCurrentLevel), it places the
// player and the baby, makes only the current task's object interactable, shows its
// marker and writes the task list (finished tasks grey, the current one red). Each
// doneWith… report sets its flag after the task's delay (game time) and moves to the
// next task; after the last one it takes the controls away and starts the level's
// closing cutscene. It does not check which task a report names: every report
// advances the list by one; a caller asks awaitsReport first, as reportTask does for the
// rows of the task table (gameplay/task_table.h). `Instance` is set at start, which must
// run before the mission manager's start.
//
// Interactable besides the current task's object: the object that task is finished with
// (the baby for a put-back, the frock for the change, the hammer for the gift), and every
// object the player has handled that a later task needs, so that a task object thrown or
// dropped anywhere can always be taken again.
#pragma once

#include <string>
#include <vector>

#include "gameplay/activities.h"
#include "gameplay/enums.h"
#include "gameplay/task_table.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/render/material.h"
#include "platform/ui/elements.h"

namespace hb {

class GameLogic : public Component {
public:
    Handle<GameObject> GrabBtn1;
    Handle<GameObject> GrabBtn2;
    Handle<GameObject> DollHaveMaterialComponent;
    std::shared_ptr<Material> dollMaterial;
    std::shared_ptr<Material> dollNewMaterial;
    bool HaveDoll = false;
    bool DollPlacedOnBed = false;
    bool DollPlacedInWashRoom = false;
    bool ClothChanged = false;
    bool getFrok = false;
    bool TakeHammer = false;
    bool HammerGiven = false;
    bool chill1Scene = false;
    bool FindKey = false;
    bool isDownStairs = false;
    bool killedMonster = false;
    bool LevelWin = false;
    Handle<GameObject> StartCutScene;
    Handle<GameObject> SecondLevelCutScene;
    Handle<Animator> secondLevelScaryCab;
    Handle<GameObject> secondLevelParticles;
    Handle<GameObject> ThirdLevelCutScene;
    Handle<GameObject> ThirdLevelBabyNewTransform;
    Handle<GameObject> Player;
    Handle<GameObject> IntractionManager;
    Handle<GameObject> Baby;
    Handle<GameObject> BabyLight;
    Handle<GameObject> BabyNewPosForLevel4;
    Handle<GameObject> levelParent;
    int levelNumber = 0;
    int nextTaskIndex = 0;
    Handle<Text> Task_1;
    Handle<Text> Task_2;
    Handle<Text> Task_3;
    // Indexed by objective number; entry 0 is the baby.
    std::vector<Handle<GameObject>> taskArray;
    // One record per level index.
    std::vector<Activities> Levels;
    static Handle<GameLogic> Instance;

    void start() override;

    void setupCurrentLevel();
    void ActiveTask();
    void NextTaskAssignText(int taskNumber);
    void TrueTheBool(boolStatus boolName, float time);
    // True while `objective` is the current task and nothing has reported it yet: a report
    // made otherwise would move the list on past a task not done.
    bool awaitsReport(levelObjectives objective) const;
    // The report of the row's task (its doneWith…) when the level awaits that task; false
    // (nothing reported) otherwise and for a row without a task.
    bool reportTask(const TaskRow& row);

    void doneWithHoldDoll();
    void doneWithdollPlacedOnBed();
    void doneWithdollPlacedInWashRoom();
    void doneWithClothChanged();
    void doneWithHamerGivenToBaby();
    void doneWithChillScene();
    void doneWithGetFrok();
    void doneWithGetHammer();
    void doneWithFindKey();

    void offControllers();
    void onControllers();
    void onThirdLevelCutScene();
    void enableIntractionWithBaby();
    void DisableIntractionWithBaby();

    static void reflect(TypeBuilder<GameLogic>& t);

private:
    Routine flagAndAdvance(boolStatus boolName, float time);
    // The record of this run's level, or nullptr (logged) when the level index has none.
    Activities* currentLevel(const char* when);
    void setControllers(bool active);
    void setTaskObjectInteractable(GameObject* task, bool enabled);
    void setDollMaterial(const std::shared_ptr<Material>& material);
    GameObject* taskObject(levelObjectives objective) const;
    int reportedTask_ = -1;  // the task index the last report was made at
};

}  // namespace hb
