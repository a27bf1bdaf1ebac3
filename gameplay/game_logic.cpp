/*
 * Runs a level as a list of tasks done strictly in order, with nextTaskIndex as the position in
 * that list. setupCurrentLevel places the baby and the player and collects the markers, then
 * ActiveTask opens the objects, text and marker of the current task. A finished task comes in
 * through reportTask, which calls a doneWith method; that starts a routine which sets a flag and
 * either moves to the next task or wins the level. start has to run first, since it fetches the
 * level index. The parallel lists this relies on (texts, objectives, markers, task objects) are
 * checked by checkLevels.
 */
#include "gameplay/game_logic.h"

#include <optional>

#include "gameplay/game_manager.h"
#include "gameplay/scene_build.h"
#include "gameplay/sounds_manager.h"
#include "gameplay/task_interactable.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/render/renderers.h"
#include "platform/ui/elements.h"

namespace hb {

// Empty until start runs. Each start overwrites it, so it names the GameLogic that started last.
Handle<GameLogic> GameLogic::Instance;

namespace {

// Grey marks the tasks already done in the three text lines, red the one to do now.
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};
const glm::vec4 kRed{1, 0, 0, 1};

// Maps a flag's name to the member that holds it, so that flagAndAdvance can set any of them
// through one pointer. A value outside the enumerators gives nullptr; the routine then sets no
// flag but still advances the level.
bool* flagOf(GameLogic& g, boolStatus name) {
    switch (name) {
        case boolStatus::HaveDoll:
            return &g.HaveDoll;
        case boolStatus::dollPlacedOnBed:
            return &g.DollPlacedOnBed;
        case boolStatus::dollPlacedWashroom:
            return &g.DollPlacedInWashRoom;
        case boolStatus::chill1Scene:
            return &g.chill1Scene;
        case boolStatus::ClothChanged:
            return &g.ClothChanged;
        case boolStatus::GetCloth:
            return &g.getFrok;
        case boolStatus::TakeHammer:
            return &g.TakeHammer;
        case boolStatus::HammerGiven:
            return &g.HammerGiven;
        case boolStatus::FindKey:
            return &g.FindKey;
        case boolStatus::isDownStairs:
            return &g.isDownStairs;
        case boolStatus::killedMonster:
            return &g.killedMonster;
    }
    return nullptr;
}

// A null color leaves the line's color alone, which suits lines that are only being emptied. An
// unset line is skipped.
void setLine(const Handle<Text>& line, const std::string& text, const glm::vec4* color) {
    Text* t = line.get();
    if (!t) return;
    t->text = text;
    if (color) t->color = *color;
}

// The tag by which the interaction manager reports an objective's object, or nullptr
// where any tag will do (the key card is reported as an inventory item).
const char* reportingTag(levelObjectives objective) {
    // Three objectives are reported by the baby itself, since the player ends them at the baby:
    // picking it up, changing its cloth and giving it the hammer. The last two therefore need a
    // second object, which carriedFor names.
    switch (objective) {
        case levelObjectives::HaveDoll:
        case levelObjectives::ClothChanged:
        case levelObjectives::HammerGiven:
            return "baby";
        case levelObjectives::DollPlacedOnBed:
            return "BedPutBack";
        case levelObjectives::DollPlacedInWashroom:
            return "WashroomPutBack";
        case levelObjectives::ChillScene:
            return "chillBoy";
        case levelObjectives::GetCloth:
            return "nappy";
        case levelObjectives::TakeHammer:
            return "MagicalStick";
        default:
            return nullptr;
    }
}

// The objective whose object the player carries to finish `objective`, if any.
std::optional<levelObjectives> carriedFor(levelObjectives objective) {
    // An objective absent from this switch opens only its own object. For ClothChanged the answer
    // is GetCloth, so ActiveTask opens the cloth's object as well as the baby's.
    switch (objective) {
        case levelObjectives::DollPlacedOnBed:
        case levelObjectives::DollPlacedInWashroom:
            return levelObjectives::HaveDoll;
        case levelObjectives::ClothChanged:
            return levelObjectives::GetCloth;
        case levelObjectives::HammerGiven:
            return levelObjectives::TakeHammer;
        default:
            return std::nullopt;
    }
}

// Why the level could never finish the task on `task`, or "" when it can: no operation
// reports the objective, the object is never interactable, it carries another tag than
// the one its report needs, or it stays inactive while the level plays (an inactive
// ancestor that is not the level's own root).
std::string taskObjectProblem(const Activities& level, levelObjectives objective, GameObject& task) {
    const std::string name = "'" + task.path() + "'";
    // These two are tested first because reportTask has no method to finish them, so no property
    // of the object could help.
    if (objective == levelObjectives::isDownStairs || objective == levelObjectives::killedMonster)
        return "nothing reports it, so the level would never get past it";
    // The same two components, in the same order, that setTaskObjectInteractable looks for; an
    // object with neither could not be switched on.
    if (!task.getComponent<TaskInteractable>() && !task.getComponent<BoxCollider>())
        return "its task object " + name + " has neither an interactable nor a box collider to switch on";
    if (const char* tag = reportingTag(objective); tag && task.tag() != tag)
        return "its task object " + name + " is tagged \"" + task.tag() + "\", but only an object tagged \"" + tag +
               "\" reports it";
    // Each inactive ancestor overwrites the one before, so the walk ends with the outermost
    // inactive object above the markers, the markers' own object included. It stays null when the
    // whole chain is active.
    GameObject* levelRoot = nullptr;  // the ancestor of the level's markers that the level activates
    if (GameObject* markers = level.Indication.get()) {
        for (Transform* t = &markers->transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) levelRoot = &t->gameObject();
    }
    // The walk begins at the task itself, so an object that is itself inactive is a problem too.
    // Only the level's root may be inactive. With root L and group G inactive, a task under L
    // alone passes, while a task under L/G is reported with G's path.
    for (Transform* t = &task.transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (!o.activeSelf() && &o != levelRoot)
            return "its task object " + name + " stays inactive while the level plays ('" + o.path() + "' is inactive)";
    }
    return "";
}

// Faults a level would only hit when it is played: lists shorter than the task count,
// and tasks that could never be finished.
void checkLevels(const GameLogic& g, LoadContext& ctx) {
    // fault moves the context's field to the faulty entry, so the starting path is kept here to
    // build each path from and to put back at the end. A fault in the third objective of the
    // second level is set at base.Levels[1].AssignTask[2].
    const std::string base = ctx.field();
    auto fault = [&](const std::string& field, const std::string& message) {
        ctx.setField(base + "." + field);
        ctx.error(message);
    };
    // Too few records is a fault, but more than LevelCount is not; the loop below checks the extra
    // records as well.
    if (g.Levels.size() < std::size_t(sceneBuild::LevelCount))
        fault("Levels", "holds " + std::to_string(g.Levels.size()) + " record(s); each level index 0 to " +
                            std::to_string(sceneBuild::LevelCount - 1) + " needs one");
    for (std::size_t i = 0; i < g.Levels.size(); ++i) {
        const Activities& level = g.Levels[i];
        const std::string at = "Levels[" + std::to_string(i) + "]";
        // The number of texts is the number of tasks: flagAndAdvance compares with it to decide
        // that the level is won. The other lists may be longer but not shorter.
        const std::size_t tasks = level.textValue.size();
        if (tasks == 0) fault(at + ".textValue", "the level has no task");
        if (level.AssignTask.size() < tasks)
            fault(at + ".AssignTask", "holds " + std::to_string(level.AssignTask.size()) + " objective(s) for " +
                                          std::to_string(tasks) + " task(s) in textValue");
        // Stops at the shorter list. Missing objectives were reported just above, and objectives
        // past the last text are not looked at, because the level ends before it reaches them.
        for (std::size_t k = 0; k < level.AssignTask.size() && k < tasks; ++k) {
            const int index = int(level.AssignTask[k]);
            const std::string task = at + ".AssignTask[" + std::to_string(k) + "]";
            const std::string objective = "objective " + enumName(level.AssignTask[k]);
            // The objective's number is the index into taskArray. This test has to come before the
            // dereference in the call below, and the continue keeps an unset entry away from it.
            if (index < 0 || std::size_t(index) >= g.taskArray.size() || g.taskArray[std::size_t(index)].isNull()) {
                fault(task, objective + " has no task object at taskArray[" + std::to_string(index) + "]");
                continue;
            }
            const std::string problem = taskObjectProblem(level, level.AssignTask[k], *g.taskArray[std::size_t(index)]);
            if (!problem.empty()) fault(task, objective + ": " + problem);
        }
        // Without tasks no markers are needed, and the missing texts have already been reported.
        if (tasks == 0) continue;
        if (!level.Indication)
            fault(at + ".Indication", "is not set; it needs one marker child per task (" + std::to_string(tasks) + ")");
        else if (std::size_t(level.Indication->transform().childCount()) < tasks)
            fault(at + ".Indication", "has " + std::to_string(level.Indication->transform().childCount()) +
                                          " marker child(ren) for " + std::to_string(tasks) + " task(s)");
    }
    ctx.setField(base);
}

}  // namespace

// Has to run before setupCurrentLevel, which picks its record by levelNumber. With no mission
// manager the field keeps the value it had.
void GameLogic::start() {
    Instance = this;
    // The level the mission manager repaired at the scene's creation, not the raw key.
    if (gameManager* mission = gameManager::instance.get())
        levelNumber = mission->LevelNumber;
    else
        world().log().warning("GameLogic: no mission manager in the scene; level index " + std::to_string(levelNumber) +
                              " plays");
}

// Gives the record being played, or logs an error and returns nullptr; callers must stop on
// nullptr. The argument names the caller for the log only. The pointer leads into Levels, so it
// must not be kept across a change to that list.
Activities* GameLogic::currentLevel(const char* when) {
    if (levelNumber >= 0 && std::size_t(levelNumber) < Levels.size()) return &Levels[std::size_t(levelNumber)];
    world().log().error(std::string("GameLogic: ") + when + ": level index " + std::to_string(levelNumber) +
                        " has no task record (Levels holds " + std::to_string(Levels.size()) + ")");
    return nullptr;
}

// Puts the level into its starting state and opens the task that nextTaskIndex holds; the index is
// not reset here. The baby takes both position and rotation from its start object, the player only
// the position. A start object that is not set leaves its figure in place.
void GameLogic::setupCurrentLevel() {
    Activities* level = currentLevel("setupCurrentLevel");
    if (!level) return;
    setControllers(true);
    if (GameObject* baby = Baby.get())
        if (GameObject* start = level->babyStartPosition.get()) {
            baby->transform().setPosition(start->transform().position());
            baby->transform().setRotation(start->transform().rotation());
            // A baby that fell or tumbled before the level began is put down still: a fall
            // speed kept across the move would carry it through the floor.
            for (Rigidbody* body : baby->getComponentsInChildren<Rigidbody>(true)) {
                body->setVelocity(glm::vec3(0));
                body->setAngularVelocity(glm::vec3(0));
            }
        }
    if (GameObject* player = Player.get())
        if (GameObject* start = level->playerStartPosition.get())
            player->transform().setPosition(start->transform().position());
    // Rebuilt from the children of Indication each time, so a second setup does not double the
    // list. The order of the children is the order of the tasks: child 0 marks task 0. ActiveTask
    // reads this list, so it must be filled before the call below.
    level->Indication_Array.clear();
    if (GameObject* markers = level->Indication.get()) {
        for (Transform* child : markers->transform().children()) {
            level->Indication_Array.emplace_back(&child->gameObject());
            child->gameObject().setActive(false);
        }
    }
    ActiveTask();
    // Indexes 0 to 2 begin with the first material, 3 and 4 with the one doneWithClothChanged puts
    // on. Any other index keeps what the doll wears.
    if (levelNumber >= 0 && levelNumber <= 2)
        setDollMaterial(dollMaterial);
    else if (levelNumber == 3 || levelNumber == 4)
        setDollMaterial(dollNewMaterial);
}

void GameLogic::setDollMaterial(const std::shared_ptr<Material>& material) {
    // An unset material keeps the doll's own rather than drawing it with none.
    if (!material) return;
    if (GameObject* doll = DollHaveMaterialComponent.get())
        if (auto* renderer = doll->getComponent<SkinnedMeshRenderer>()) renderer->setSharedMaterial(material);
}

// An object with a TaskInteractable is switched through that alone, and its box collider is left
// as it is; the collider is switched only when there is no interactable. A null task is accepted,
// so callers may pass the result of taskObject unchecked.
void GameLogic::setTaskObjectInteractable(GameObject* task, bool enabled) {
    if (!task) return;
    if (auto* interactable = task->getComponent<TaskInteractable>())
        interactable->setEnabled(enabled);
    else if (auto* box = task->getComponent<BoxCollider>())
        box->setEnabled(enabled);
}

// Uses the objective's number as the index, and gives nullptr both for a number outside taskArray
// and for an entry that is unset.
GameObject* GameLogic::taskObject(levelObjectives objective) const {
    const int index = int(objective);
    return index >= 0 && std::size_t(index) < taskArray.size() ? taskArray[std::size_t(index)].get() : nullptr;
}

// Works out afresh which objects can be used, from nextTaskIndex alone, then brings text and
// markers into line. A missing objective, object or marker is logged and the remaining steps still
// run.
void GameLogic::ActiveTask() {
    Activities* level = currentLevel("ActiveTask");
    if (!level) return;
    // Everything goes off before anything goes on. One object may serve several objectives, so
    // switching off later could close what the current task needs.
    for (const auto& task : taskArray) setTaskObjectInteractable(task.get(), false);
    if (nextTaskIndex < 0 || std::size_t(nextTaskIndex) >= level->AssignTask.size()) {
        world().log().error("GameLogic: task " + std::to_string(nextTaskIndex) + " of level " +
                            std::to_string(levelNumber) + " has no objective in AssignTask");
    } else {
        const levelObjectives current = level->AssignTask[std::size_t(nextTaskIndex)];
        if (GameObject* task = taskObject(current))
            setTaskObjectInteractable(task, true);
        else
            world().log().error("GameLogic: objective " + std::to_string(int(current)) +
                                " has no task object in taskArray");
        // With DollPlacedOnBed current, the bed's object is on from the lines above, and this adds
        // the object of HaveDoll.
        if (auto carried = carriedFor(current)) setTaskObjectInteractable(taskObject(*carried), true);
        // What the player has already handled stays within reach of the tasks still to come.
        for (std::size_t k = std::size_t(nextTaskIndex) + 1; k < level->AssignTask.size(); ++k) {
            const levelObjectives later = level->AssignTask[k];
            for (GameObject* needed :
                 {taskObject(later), carriedFor(later) ? taskObject(*carriedFor(later)) : nullptr}) {
                // Only a TaskInteractable can say that it was handled, so later objects that have
                // just a box collider stay off until their own task comes.
                auto* interactable = needed ? needed->getComponent<TaskInteractable>() : nullptr;
                if (interactable && interactable->handled()) interactable->setEnabled(true);
            }
        }
    }
    NextTaskAssignText(nextTaskIndex);
    // Clears all markers first, so that the marker of the task just finished does not stay lit
    // beside the new one.
    for (const auto& marker : level->Indication_Array) hb::setActive(marker, false);
    if (nextTaskIndex >= 0 && std::size_t(nextTaskIndex) < level->Indication_Array.size())
        hb::setActive(level->Indication_Array[std::size_t(nextTaskIndex)], true);
    else
        world().log().error("GameLogic: task " + std::to_string(nextTaskIndex) + " of level " +
                            std::to_string(levelNumber) + " has no marker under Indication");
}

// Shows a window of up to three texts that ends at the current task. A negative number is ignored
// without a message; a number past the last text is logged and the lines keep what they show.
void GameLogic::NextTaskAssignText(int taskNumber) {
    if (taskNumber < 0) return;
    Activities* level = currentLevel("NextTaskAssignText");
    if (!level) return;
    const auto& t = level->textValue;
    if (std::size_t(taskNumber) >= t.size()) {
        world().log().error("GameLogic: task " + std::to_string(taskNumber) + " of level " +
                            std::to_string(levelNumber) + " has no text in textValue");
        return;
    }
    const std::size_t n = std::size_t(taskNumber);
    if (n == 0) {
        setLine(Task_1, t[0], &kRed);
        setLine(Task_2, "", nullptr);
        setLine(Task_3, "", nullptr);
    } else if (n == 1) {
        setLine(Task_1, t[0], &kGrey);
        setLine(Task_2, t[1], &kRed);
        setLine(Task_3, "", nullptr);
    } else {
        // From the third task on the window slides: for task 3 the lines show texts 1 and 2 in
        // grey and text 3 in red.
        setLine(Task_1, t[n - 2], &kGrey);
        setLine(Task_2, t[n - 1], &kGrey);
        setLine(Task_3, t[n], &kRed);
    }
}

// Notes the task as reported before the wait begins, so awaitsReport turns down a second report
// during the delay. Nothing is checked here: each call starts its own routine, and each routine
// advances the level, so reports should come through reportTask.
void GameLogic::TrueTheBool(boolStatus boolName, float time) {
    reportedTask_ = nextTaskIndex;
    startRoutine(flagAndAdvance(boolName, time));
}

// True only while the given objective is the current task, the level is not won and no report for
// this task is under way. Once the routine raises nextTaskIndex, it differs from reportedTask_
// again and the next task can be reported. A bad index simply gives false, without the error that
// currentLevel logs.
bool GameLogic::awaitsReport(levelObjectives objective) const {
    if (levelNumber < 0 || std::size_t(levelNumber) >= Levels.size() || LevelWin) return false;
    const Activities& level = Levels[std::size_t(levelNumber)];
    return nextTaskIndex >= 0 && std::size_t(nextTaskIndex) < level.AssignTask.size() &&
           std::size_t(nextTaskIndex) < level.textValue.size() &&
           level.AssignTask[std::size_t(nextTaskIndex)] == objective && reportedTask_ != nextTaskIndex;
}

// Returns true when a report was accepted, which is not yet when the task is finished: flag and
// index change later, in the routine. A row without a task, or one whose task is not current,
// returns false and changes nothing.
bool GameLogic::reportTask(const TaskRow& row) {
    if (!row.task || !awaitsReport(*row.task)) return false;
    switch (*row.task) {
        case levelObjectives::HaveDoll:
            doneWithHoldDoll();
            return true;
        case levelObjectives::DollPlacedOnBed:
            doneWithdollPlacedOnBed();
            return true;
        case levelObjectives::DollPlacedInWashroom:
            doneWithdollPlacedInWashRoom();
            return true;
        case levelObjectives::ChillScene:
            doneWithChillScene();
            return true;
        case levelObjectives::ClothChanged:
            doneWithClothChanged();
            return true;
        case levelObjectives::GetCloth:
            doneWithGetFrok();
            return true;
        case levelObjectives::TakeHammer:
            doneWithGetHammer();
            return true;
        case levelObjectives::HammerGiven:
            doneWithHamerGivenToBaby();
            return true;
        case levelObjectives::FindKey:
            doneWithFindKey();
            return true;
        // These leave the switch for the error below. checkLevels reports a level that assigns
        // either of them.
        case levelObjectives::isDownStairs:
        case levelObjectives::killedMonster:
            break;
    }
    world().log().error("GameLogic: no report finishes the task " + enumName(*row.task));
    return false;
}

// The second half of TrueTheBool. Everything after the wait uses the state at that time, so
// levelNumber and nextTaskIndex are read then and not when the report came in.
Routine GameLogic::flagAndAdvance(boolStatus boolName, float time) {
    co_await seconds(time);
    if (bool* flag = flagOf(*this, boolName)) *flag = true;
    Activities* level = currentLevel("TrueTheBool");
    if (!level) co_return;
    // With three texts, finishing task 2 gives 2 + 1 == 3 and wins the level; finishing task 1
    // gives 2 and moves on. On a win nextTaskIndex stays at the last task, and LevelWin is what
    // keeps further reports out.
    if (std::size_t(nextTaskIndex) + 1 == level->textValue.size()) {
        LevelWin = true;
        offControllers();
        hb::setActive(level->CutSCene, true);
        if (gameManager::instance) hb::setActive(gameManager::instance->CSCamera, true);
        hb::setActive(Baby, false);
        for (const auto& marker : level->Indication_Array) hb::setActive(marker, false);
    } else {
        // The index has to rise first, since ActiveTask opens whatever task it points to.
        ++nextTaskIndex;
        ActiveTask();
    }
}

// In the level with index 1 this ends what doneWithFindKey began there: the cabinet's animator and
// the particles go off again. The baby's light goes off while the doll is held and comes back in
// doneWithdollPlacedOnBed.
void GameLogic::doneWithHoldDoll() {
    if (levelNumber == 1) {
        if (Animator* cabinet = secondLevelScaryCab.get()) cabinet->setEnabled(false);
        hb::setActive(secondLevelParticles, false);
    }
    hb::setActive(BabyLight, false);
    TrueTheBool(boolStatus::HaveDoll, 0);
}

// The light returns at once, but the flag and the next task wait one second.
void GameLogic::doneWithdollPlacedOnBed() {
    hb::setActive(BabyLight, true);
    TrueTheBool(boolStatus::dollPlacedOnBed, 1);
}

void GameLogic::doneWithdollPlacedInWashRoom() { TrueTheBool(boolStatus::dollPlacedWashroom, 1); }

// Material and sound change immediately, and the task moves on a tenth of a second later. Without
// a sound manager the change is silent.
void GameLogic::doneWithClothChanged() {
    setDollMaterial(dollNewMaterial);
    // The cue plays the sound manager's Frok source.
    if (SoundsManager::instance) SoundsManager::instance->Play_Sound(SoundsLocation::Frok);
    TrueTheBool(boolStatus::ClothChanged, 0.1f);
}

void GameLogic::doneWithHamerGivenToBaby() { TrueTheBool(boolStatus::HammerGiven, 0); }
void GameLogic::doneWithChillScene() { TrueTheBool(boolStatus::chill1Scene, 0); }
void GameLogic::doneWithGetFrok() { TrueTheBool(boolStatus::GetCloth, 0); }
void GameLogic::doneWithGetHammer() { TrueTheBool(boolStatus::TakeHammer, 0); }

// Starts the cabinet's animator and the particles in the level with index 1 only; in other levels
// finding the key just advances the task.
void GameLogic::doneWithFindKey() {
    if (levelNumber == 1) {
        if (Animator* cabinet = secondLevelScaryCab.get()) cabinet->setEnabled(true);
        hb::setActive(secondLevelParticles, true);
    }
    TrueTheBool(boolStatus::FindKey, 0);
}

// Leaves the HUD alone; offControllers and onControllers switch it together with these two.
void GameLogic::setControllers(bool active) {
    hb::setActive(Player, active);
    hb::setActive(IntractionManager, active);
}

// Without a mission manager there is no HUD to reach, and only the player and the interaction
// manager are switched.
void GameLogic::offControllers() {
    if (gameManager::instance) hb::setActive(gameManager::instance->hud, false);
    setControllers(false);
}

void GameLogic::onControllers() {
    if (gameManager::instance) hb::setActive(gameManager::instance->hud, true);
    setControllers(true);
}

// Moves the baby without turning it. The controls stay off and the camera stays on when this
// returns; onControllers gives back the HUD and the controls but does not touch the camera.
void GameLogic::onThirdLevelCutScene() {
    offControllers();
    if (GameObject* baby = Baby.get())
        if (GameObject* place = ThirdLevelBabyNewTransform.get())
            baby->transform().setPosition(place->transform().position());
    if (gameManager::instance) hb::setActive(gameManager::instance->CSCamera, true);
    hb::setActive(ThirdLevelCutScene, true);
}

// Entry 0 is the object of HaveDoll, whose number is 0. Only a TaskInteractable is switched, with
// no fallback to a box collider. The effect lasts until the next ActiveTask, which sets all task
// objects anew.
void GameLogic::enableIntractionWithBaby() {
    if (!taskArray.empty())
        if (GameObject* baby = taskArray[0].get())
            if (auto* interactable = baby->getComponent<TaskInteractable>()) interactable->setEnabled(true);
}

// Can close the baby even while the current task needs it, until it is enabled again or ActiveTask
// runs.
void GameLogic::DisableIntractionWithBaby() {
    if (!taskArray.empty())
        if (GameObject* baby = taskArray[0].get())
            if (auto* interactable = baby->getComponent<TaskInteractable>()) interactable->setEnabled(false);
}

// Binds each field and operation to a name given as a string, so renaming a member in C++ does not
// change the name used here. The upper bound of levelNumber is LevelCount - 1, the last index
// checkLevels asks a record for.
void GameLogic::reflect(TypeBuilder<GameLogic>& t) {
    t.field("GrabBtn1", &GameLogic::GrabBtn1)
        .field("GrabBtn2", &GameLogic::GrabBtn2)
        .field("DollHaveMaterialComponent", &GameLogic::DollHaveMaterialComponent)
        .field("dollMaterial", &GameLogic::dollMaterial)
        .field("dollNewMaterial", &GameLogic::dollNewMaterial)
        .field("HaveDoll", &GameLogic::HaveDoll)
        .field("DollPlacedOnBed", &GameLogic::DollPlacedOnBed)
        .field("DollPlacedInWashRoom", &GameLogic::DollPlacedInWashRoom)
        .field("ClothChanged", &GameLogic::ClothChanged)
        .field("getFrok", &GameLogic::getFrok)
        .field("TakeHammer", &GameLogic::TakeHammer)
        .field("HammerGiven", &GameLogic::HammerGiven)
        .field("chill1Scene", &GameLogic::chill1Scene)
        .field("FindKey", &GameLogic::FindKey)
        .field("isDownStairs", &GameLogic::isDownStairs)
        .field("killedMonster", &GameLogic::killedMonster)
        .field("LevelWin", &GameLogic::LevelWin)
        .field("StartCutScene", &GameLogic::StartCutScene)
        .field("SecondLevelCutScene", &GameLogic::SecondLevelCutScene)
        .field("secondLevelScaryCab", &GameLogic::secondLevelScaryCab)
        .field("secondLevelParticles", &GameLogic::secondLevelParticles)
        .field("ThirdLevelCutScene", &GameLogic::ThirdLevelCutScene)
        .field("ThirdLevelBabyNewTransform", &GameLogic::ThirdLevelBabyNewTransform)
        .field("Player", &GameLogic::Player)
        .field("IntractionManager", &GameLogic::IntractionManager)
        .field("Baby", &GameLogic::Baby)
        .field("BabyLight", &GameLogic::BabyLight)
        .field("BabyNewPosForLevel4", &GameLogic::BabyNewPosForLevel4)
        .field("levelParent", &GameLogic::levelParent)
        .field("levelNumber", &GameLogic::levelNumber, Range{0, sceneBuild::LevelCount - 1})
        .field("nextTaskIndex", &GameLogic::nextTaskIndex, Range{0, 1000})
        .field("Task_1", &GameLogic::Task_1)
        .field("Task_2", &GameLogic::Task_2)
        .field("Task_3", &GameLogic::Task_3)
        .field("taskArray", &GameLogic::taskArray)
        .field("Levels", &GameLogic::Levels);
    // The doneWith operations listed here go straight to TrueTheBool and skip the awaitsReport
    // test that reportTask makes.
    t.op("setupCurrentLevel", &GameLogic::setupCurrentLevel)
        .op("ActiveTask", &GameLogic::ActiveTask)
        .op("NextTaskAssignText", &GameLogic::NextTaskAssignText)
        .op("doneWithHoldDoll", &GameLogic::doneWithHoldDoll)
        .op("doneWithdollPlacedOnBed", &GameLogic::doneWithdollPlacedOnBed)
        .op("doneWithdollPlacedInWashRoom", &GameLogic::doneWithdollPlacedInWashRoom)
        .op("doneWithClothChanged", &GameLogic::doneWithClothChanged)
        .op("doneWithHamerGivenToBaby", &GameLogic::doneWithHamerGivenToBaby)
        .op("doneWithChillScene", &GameLogic::doneWithChillScene)
        .op("doneWithGetFrok", &GameLogic::doneWithGetFrok)
        .op("doneWithGetHammer", &GameLogic::doneWithGetHammer)
        .op("doneWithFindKey", &GameLogic::doneWithFindKey)
        .op("offControllers", &GameLogic::offControllers)
        .op("onControllers", &GameLogic::onControllers)
        .op("onThirdLevelCutScene", &GameLogic::onThirdLevelCutScene)
        .op("enableIntractionWithBaby", &GameLogic::enableIntractionWithBaby)
        .op("DisableIntractionWithBaby", &GameLogic::DisableIntractionWithBaby);
    // Hands over the check that compares the lists with one another, which the range of a single
    // field cannot do.
    t.check(checkLevels);
}

}  // namespace hb
