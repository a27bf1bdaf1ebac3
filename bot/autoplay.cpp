#include "bot/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/careless.h"
#include "bot/reachability.h"
#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/sounds_manager.h"
#include "interaction/doors.h"
#include "interaction/interactable.h"
#include "interaction/pickup.h"
#include "interaction/put_back.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace hb {

namespace {

// What the bot presses on screens that are not play: in the order it prefers them.
const std::vector<std::string> kMenuLabels = {"Accept", "Yes, personalise", "OK", "Not now", "Play"};

// One decimal is enough for log lines: 3.14159 becomes "3.1". snprintf cuts a number that is too
// long for the buffer instead of writing past it.
std::string fixed1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

std::string pointText(const glm::vec3& p) { return "(" + fixed1(p.x) + ", " + fixed1(p.y) + ", " + fixed1(p.z) + ")"; }

// Looks up the parents from both ends, so a ray that strikes a child's collider counts for the
// target, and so does one that strikes a parent of the target. Two siblings are not related, and a
// null hit gives false.
bool sameOrRelated(const GameObject* hit, const GameObject* target) {
    for (const GameObject* o = hit; o; o = o->parentObject())
        if (o == target) return true;
    for (const GameObject* o = target; o; o = o->parentObject())
        if (o == hit) return true;
    return false;
}

// Height is left out, so a path point slightly above or below the walker's position still counts
// as reached.
float horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

Autoplay::Autoplay(Engine& engine, AutoplayOptions options, ScriptedInput* hands)
    : engine_(engine), options_(std::move(options)), hands_(hands) {
    progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (options_.carelessSeed) careless_ = std::make_unique<Careless>(*options_.carelessSeed);
}

Autoplay::~Autoplay() = default;

ScriptedInput& Autoplay::in() { return hands_ ? *hands_ : engine_.input().scripted(); }

// Deadlines and the stall limit are measured on this real-time clock. The reported durations of
// tasks and levels use engine_.time().time() instead, so the two must not be mixed.
double Autoplay::now() const { return engine_.time().realtimeSinceStartup(); }

void Autoplay::say(const std::string& line) {
    if (progress) progress("autoplay: " + line);
}

void Autoplay::madeProgress() {
    lastProgress_ = now();
    heldSince_ = 0;
}

void Autoplay::fail(const std::string& why) {
    stopMoving();
    state_ = State::Failed;
    error_ = why;
    if (careless_) error_ += "; " + carelessReport();
}

Autoplay::State Autoplay::away(double seconds) {
    if (state_ != State::Running) return state_;
    heldSince_ += std::max(0.0, seconds);
    if (now() - lastProgress_ + heldSince_ > options_.stallSeconds)
        fail("no progress for " + fixed1(options_.stallSeconds) + " s (" + fixed1(heldSince_) +
             " s of them with the window out of focus, the game held): stuck in " + where());
    return state_;
}

std::string Autoplay::where() const {
    std::string s = "scene \"" + engine_.scenes().activeSceneName() + "\"";
    if (level_ >= 0) s += ", level " + std::to_string(level_);
    if (task_ >= 0) s += ", task " + std::to_string(task_);
    if (GameLogic* logic = GameLogic::Instance.get(); logic && logic->Task_1) {
        const auto& L = logic->Levels;
        // This text is also built for failures, when the game's indices may be out of step with
        // its lists, so both are checked. With a nextTaskIndex equal to the list's size, the
        // task's name is simply left out.
        if (logic->levelNumber >= 0 && std::size_t(logic->levelNumber) < L.size() && logic->nextTaskIndex >= 0 &&
            std::size_t(logic->nextTaskIndex) < L[std::size_t(logic->levelNumber)].textValue.size())
            s += " \"" + L[std::size_t(logic->levelNumber)].textValue[std::size_t(logic->nextTaskIndex)] + "\"";
        if (logic->Player && logic->Player->activeInHierarchy()) s += ", standing at " + pointText(feet());
    }
    return s + ", " + doing_;
}

// Falls back to the origin without a player, which a caller cannot tell from a player standing
// there; gameplay() checks for an active player before it lets a task be walked.
glm::vec3 Autoplay::feet() const {
    GameLogic* logic = GameLogic::Instance.get();
    return logic && logic->Player ? logic->Player->transform().position() : glm::vec3(0);
}

glm::vec3 Autoplay::eye() const {
    const Camera* cam = Camera::main(engine_.world());
    return cam ? cam->transform().position() : feet();
}

// An absent, inactive or disabled label all give an empty string, which the Door and Aim states
// read as "nothing is offered here".
std::string Autoplay::labelShown() const {
    GameObject* o = engine_.world().find("InteractionTextLabel");
    if (!o || !o->activeInHierarchy()) return {};
    const Text* t = o->getComponent<Text>();
    return t && t->enabled() ? t->text : std::string();
}

void Autoplay::stopMoving() {
    ScriptedInput& keys = in();
    if (holdingW_) keys.release(key::W);
    holdingW_ = false;
    if (sidestep_) keys.release(sidestep_ > 0 ? key::D : key::A);
    sidestep_ = 0;
    if (backingOff_) keys.release(key::S);
    backingOff_ = false;
}

// Clicks the first button on screen whose label (or name) is one of `labels`.
bool Autoplay::clickButton(const std::vector<std::string>& labels) {
    // One deadline covers all buttons: after a click nothing is clicked for 0.6 s, so that a
    // screen that is slow to change does not get a second click.
    if (now() < nextClick_) return false;
    Ui& ui = engine_.ui();
    const auto controls = ui.reachableControls();
    // The wanted labels form the outer loop, so the caller's order decides which button wins, not
    // the order of the controls on screen.
    for (const std::string& want : labels) {
        for (Selectable* s : controls) {
            if (!dynamic_cast<Button*>(s)) continue;
            GameObject& o = s->gameObject();
            const Text* label = o.getComponentInChildren<Text>();
            // Either the exact label or the object's name will do: "OK" also matches an object
            // named "OKButton", which helps where a button shows a picture instead of text.
            if (!(label && label->text == want) && o.name() != want + "Button") continue;
            const RectTransform* rt = o.getComponent<RectTransform>();
            const auto r = rt ? rt->worldRect() : std::nullopt;
            if (!r) continue;
            // The rectangle is cut to the screen before its centre is taken. A button from x =
            // -100 to 200 is clicked at x = 100, the middle of its visible part, instead of at 50.
            const float x0 = std::max(r->x, 0.0f), y0 = std::max(r->y, 0.0f);
            const float x1 = std::min(r->x + r->width, float(ui.screen().width()));
            const float y1 = std::min(r->y + r->height, float(ui.screen().height()));
            const glm::vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
            // Something drawn over the button would take the click, so the button counts only when
            // the hit test at that point names it as the receiver.
            if (ui.hitTest(centre).receiver != s) continue;
            in().setPointer(centre);
            in().tap(Control::mouse(0));
            say("clicks \"" + want + "\" at (" + fixed1(centre.x) + ", " + fixed1(centre.y) + ")");
            nextClick_ = now() + 0.6;
            return true;
        }
    }
    return false;
}

Autoplay::State Autoplay::step() {
    if (state_ != State::Running) return state_;
    const std::string scene = engine_.scenes().activeSceneName();
    if (scene != screen_) {
        screen_ = scene;
        madeProgress();
    }
    // An advertisement or the rate-us question over the game: closed or put off.
    if (clickButton({"X", "Not now"}))
        madeProgress();
    else if (gameManager::instance)
        gameplay();
    else
        frontEnd();
    if (state_ == State::Running && now() - lastProgress_ + heldSince_ > options_.stallSeconds)
        fail("no progress for " + fixed1(options_.stallSeconds) + " s: stuck in " + where());
    return state_;
}

// Only a click that was made counts as progress, so a screen with none of the known buttons ends
// at the stall limit.
void Autoplay::frontEnd() {
    doing_ = "on the screen \"" + screen_ + "\"";
    if (clickButton(kMenuLabels)) madeProgress();
}

void Autoplay::gameplay() {
    gameManager& mgr = *gameManager::instance;
    GameLogic* logic = GameLogic::Instance.get();
    if (&mgr != missionFor_.get()) {  // a new load of the gameplay scene: a new level
        missionFor_ = &mgr;
        nav_.reset();
        navLevel_ = -1;
        tried_.clear();
        closeOffers_.clear();
        blockedAt_.clear();
        level_ = mgr.LevelNumber;
        task_ = -1;
        won_ = completeSeen_ = false;
        levelStart_ = engine_.time().time();
        act_ = Act::Plan;
        madeProgress();
        say("level " + std::to_string(level_) + " starts");
        carelessLevelStarts();
    }
    if (mgr.gameStatus == GameStatus::GameOver) {
        fail("level " + std::to_string(level_) + " failed: " + where());
        return;
    }
    // The complete panel on screen (it comes up a moment after the cutscene ends).
    bool panel = false;
    for (std::size_t i : {std::size_t(1), std::size_t(2)})
        if (i < mgr.Dialogs.size() && mgr.Dialogs[i] && mgr.Dialogs[i]->activeInHierarchy()) panel = true;
    if (mgr.gameStatus == GameStatus::LevelComplete && mgr.IsCompleted && panel) {
        stopMoving();
        if (!completeSeen_) {
            completeSeen_ = true;
            madeProgress();
            say("level " + std::to_string(level_) + " complete in " + fixed1(engine_.time().time() - levelStart_) +
                " s");
            if (levelCompleted) levelCompleted(level_);
            nextClick_ = now() + 0.5;
        }
        if (mgr.IsLastLevel) {
            if (now() >= nextClick_) {
                say("the last level is complete");
                state_ = State::Finished;
            }
            return;
        }
        doing_ = "on the level complete panel";
        if (clickButton({"Next"})) {
            madeProgress();
            nextClick_ = now() + 6;  // the loading screen takes its time
        }
        return;
    }
    // The story text and its OK button.
    if (mgr.Story && mgr.Story->activeInHierarchy()) {
        doing_ = "reading the story";
        stopMoving();
        if (clickButton({"OK"})) madeProgress();
        return;
    }
    if (logic && carelessStep(*logic)) return;
    if (dismissPanels()) return;
    if (logic && logic->LevelWin && !won_) {
        playTask(*logic);  // the last task's line
        return;
    }
    if (!logic || mgr.gameStatus != GameStatus::GamePlaying || !logic->Player || !logic->Player->activeInHierarchy()) {
        doing_ = "watching";
        stopMoving();
        return;
    }
    playTask(*logic);
}

// A panel left open over the play (the pause panel, the settings): closed as a person
// would, by its own button.
bool Autoplay::dismissPanels() {
    const SoundsManager* sounds = SoundsManager::instance.get();
    if (sounds && sounds->Settings && sounds->Settings->activeInHierarchy()) {
        doing_ = "closing the settings panel";
        stopMoving();
        clickButton({"OK"});
        return true;
    }
    if (gameManager::instance && gameManager::instance->gameStatus == GameStatus::Pause) {
        doing_ = "closing the pause panel";
        stopMoving();
        clickButton({"Resume"});
        return true;
    }
    return false;
}

void Autoplay::shoot(int level, int task) {
    if (options_.shotsDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.shotsDir, ec);
    const auto file = options_.shotsDir / ("level" + std::to_string(level) + "_task" + std::to_string(task) + ".png");
    std::string error;
    if (!engine_.screenshot(file, error))
        say("no picture of the task: " + error);
    else
        say("picture " + file.string());
}

void Autoplay::playTask(GameLogic& logic) {
    if (logic.levelNumber < 0 || std::size_t(logic.levelNumber) >= logic.Levels.size()) {
        fail("level " + std::to_string(logic.levelNumber) + " has no task list");
        return;
    }
    const Activities& L = logic.Levels[std::size_t(logic.levelNumber)];
    const int index = logic.nextTaskIndex;
    auto taskName = [&](int i) {
        return i >= 0 && std::size_t(i) < L.textValue.size() ? "\"" + L.textValue[std::size_t(i)] + "\""
                                                             : std::string("?");
    };
    auto finished = [&](int i) {
        say("level " + std::to_string(level_) + " task " + std::to_string(i) + " " + taskName(i) + " done in " +
            fixed1(engine_.time().time() - taskStart_) + " s");
        shoot(level_, i);
        madeProgress();
        taskStart_ = engine_.time().time();
    };
    if (index != task_) {
        if (task_ >= 0)
            finished(task_);
        else
            taskStart_ = engine_.time().time();
        task_ = index;
        leavesAsWays_ = false;
        wiggles_ = 0;
        doorPresses_.clear();
        act_ = Act::Plan;
        tries_ = 0;
        stopMoving();
    }
    if (logic.LevelWin) {
        if (!won_) {
            won_ = true;
            finished(task_);
        }
        doing_ = "watching the closing cutscene";
        stopMoving();
        return;
    }

    // The marked object of the current task.
    if (index < 0 || std::size_t(index) >= L.AssignTask.size()) {
        fail("level " + std::to_string(level_) + " task " + std::to_string(index) + " has no objective");
        return;
    }
    const auto slot = std::size_t(L.AssignTask[std::size_t(index)]);
    GameObject* target = slot < logic.taskArray.size() ? logic.taskArray[slot].get() : nullptr;
    if (!target) {
        fail("level " + std::to_string(level_) + " task " + std::to_string(index) + " " + taskName(index) +
             " marks no object");
        return;
    }
    // A task done with something in hand (put the baby down, give it the hammer): when
    // that thing is no longer in the hands, it is picked up again first.
    GameObject* needed = nullptr;
    if (const auto* spot = target->getComponent<VeskPutBackScript>())
        needed = spot->myPickupObject.get();
    else if (index > 0 && std::size_t(index - 1) < L.AssignTask.size()) {
        const auto before = std::size_t(L.AssignTask[std::size_t(index - 1)]);
        GameObject* previous = before < logic.taskArray.size() ? logic.taskArray[before].get() : nullptr;
        if (previous && previous != target && previous->getComponent<VeskInteractablePickupScript>()) needed = previous;
    }
    // In the hands, a carried object is drawn on the layer of held things.
    const int heldLayer = engine_.world().layerFromName("VeskObjectExamination");
    if (needed && act_ != Act::Wait && needed->activeInHierarchy() && needed->layer() != heldLayer) {
        if (target_.get() != needed) {
            say("picks up \"" + needed->path() + "\" again");
            act_ = Act::Plan;
        }
        target = needed;
    } else if (target_.get() != target && target_) {
        act_ = Act::Plan;
    }
    target_ = target;

    if (!nav_) {
        const bool rebuilt = navLevel_ == level_;
        navLevel_ = level_;
        std::string error;
        nav_ = levelNavMesh(engine_, logic.Player.get(), error, blockedAt_, leavesAsWays_);
        if (!nav_) {
            fail("level " + std::to_string(level_) + ": no navigation mesh: " + error);
            return;
        }
        if (!rebuilt)
            say("level " + std::to_string(level_) + ": navigation mesh of " + std::to_string(nav_->polygonCount()) +
                " polygons");
    }

    const glm::vec3 aim = aimPoint(*target);
    switch (act_) {
        case Act::Plan:
            plan(aim);
            break;
        case Act::Walk:
            walk(aim);
            break;
        case Act::Door:
            // Pressed only while its label offers to open it: a second press would shut it.
            if (door_ && aimAt(aimPoint(*door_), 1.5f)) {
                const std::string label = labelShown();
                const bool offersClose = label.find("Close") != std::string::npos;
                // A door that stays in the way while it offers to close: pressed all the
                // same the third time, as a person tries what the label does.
                int& closeOffers = closeOffers_[door_->path()];
                if (offersClose) ++closeOffers;
                int& presses = doorPresses_[door_->path()];
                if (presses >= 8) {
                    // This door does not let the walker by, whatever it is told: another way.
                    presses = 0;
                    stuckHere();
                    break;
                }
                if (!label.empty() && (!offersClose || closeOffers >= 3 || leavesAsWays_) &&
                    (!tried_.count(door_->path()) || now() - tried_[door_->path()] > 10)) {
                    in().tap(key::E);
                    // Pressed again in this task: a step back, out of the leaf's swing.
                    if (++presses >= 2) {
                        in().press(key::S);
                        backingOff_ = true;
                        backOffUntil_ = now() + 0.6;
                    }
                    say(offersClose
                            ? "presses E at \"" + door_->path() + "\", in the way although it offers \"" + label + "\""
                            : "opens \"" + door_->path() + "\" (\"" + label + "\")");
                    if (offersClose)
                        closeOffers = 0;
                    else if (label.find("Open") == std::string::npos)
                        tried_[door_->path()] = now();  // locked: again later
                } else if (!offersClose && ++closeOffers_[door_->path() + " unanswered"] >= 3) {
                    // Nothing to press, again and again: whatever holds the walker here is
                    // kept out of the next mesh, as a corner caught would be.
                    closeOffers_[door_->path() + " unanswered"] = 0;
                    stuckHere();
                    break;
                }
                act_ = Act::Wait;
                actUntil_ = now() + 1.5;
                rebuild_ = true;  // the leaf will stand elsewhere
            } else if (!door_ || now() > actUntil_) {
                act_ = Act::Plan;
            }
            break;
        case Act::Aim: {
            doing_ = "aiming at \"" + target->path() + "\"";
            if (!aimAt(aim, 0.8f)) {
                if (now() > actUntil_) act_ = Act::Plan;  // could not turn there
                break;
            }
            RaycastHit hit;
            const Camera* cam = Camera::main(engine_.world());
            const glm::vec3 forward = cam ? cam->transform().rotation() * glm::vec3(0, 0, 1) : glm::vec3(0, 0, 1);
            // The bot's own look along the view, past what it carries.
            int mask = layers::DefaultRaycast;
            if (const int held = engine_.world().layerFromName("VeskObjectExamination"); held >= 0)
                mask &= ~(1 << held);
            const bool onTarget = engine_.physics().raycast(eye() + forward * 0.05f, forward, hit, 6.0f, mask) &&
                                  sameOrRelated(hit.gameObject, target);
            if (!labelShown().empty() && onTarget) {
                in().tap(key::E);
                say("presses interact on \"" + target->path() + "\" (\"" + labelShown() + "\")");
                act_ = Act::Wait;
                actUntil_ = now() + 2.0;
                ++tries_;
            } else if (now() > actUntil_) {
                // Aimed, but nothing is offered: closer, or from another side.
                ++tries_;
                act_ = Act::Plan;
            }
            break;
        }
        case Act::Wait:
            doing_ = "waiting after interacting with \"" + target->path() + "\"";
            if (backingOff_ && now() > backOffUntil_) stopMoving();
            if (now() > actUntil_) {
                act_ = Act::Plan;
                if (rebuild_) nav_.reset();
                rebuild_ = false;
            }
            break;
    }
}

void Autoplay::plan(const glm::vec3& aim) {
    stopMoving();
    doing_ = "finding a way to \"" + target_->path() + "\"";
    const glm::vec3 from = feet();
    // As close as the walker may come to the object: beside a table or a bed, not on it.
    if (!nav_->findPathToward(from, aim, path_, {2.5f, 2.0f, 2.5f})) {
        doing_ = "finding no way on the navigation mesh from " + pointText(from) + " towards \"" + target_->path() +
                 "\" at " + pointText(aim);
        return;
    }
    // A way that ends out of reach (the search gave up far off, say on the floor above a
    // table's key card): a full way to a spot beside the object, on the floor below it.
    if (glm::distance(path_.back() + glm::vec3(0, 1.6f, 0), aim) > 1.7f) {
        std::vector<glm::vec3> best, way;
        float bestLength = 1e9f;
        for (float r : {0.6f, 0.9f, 1.2f})
            for (int i = 0; i < 8; ++i) {
                const float a = float(i) * 0.785398f;
                const auto spot =
                    nav_->nearest(aim + glm::vec3(std::cos(a) * r, -1.0f, std::sin(a) * r), {0.3f, 1.0f, 0.3f});
                if (!spot || glm::distance(*spot + glm::vec3(0, 1.6f, 0), aim) > 1.7f ||
                    !nav_->findPath(from, *spot, way))
                    continue;
                float length = 0;
                for (std::size_t k = 1; k < way.size(); ++k) length += glm::distance(way[k - 1], way[k]);
                if (length < bestLength) {
                    bestLength = length;
                    best = way;
                }
            }
        // The way ends where the walker stands: caught in a nook that the mesh does not
        // join to the rest (beside a bath, behind a door). Straight out to a spot close by
        // from which the way goes on.
        if (best.empty() && horizontal(path_.back(), from) < 0.5f)
            for (float r : {0.8f, 1.2f, 1.6f}) {
                for (int i = 0; i < 8 && best.empty(); ++i) {
                    const float a = float(i) * 0.785398f;
                    const auto spot =
                        nav_->nearest(from + glm::vec3(std::cos(a) * r, 0, std::sin(a) * r), {0.3f, 1.0f, 0.3f});
                    if (!spot || horizontal(*spot, from) < 0.5f ||
                        !nav_->findPathToward(*spot, aim, way, {2.5f, 2.0f, 2.5f}) ||
                        horizontal(way.back(), *spot) < 0.5f)
                        continue;
                    best = {from};
                    best.insert(best.end(), way.begin(), way.end());
                    say("caught at " + pointText(from) + ": out to " + pointText(*spot));
                }
                if (!best.empty()) break;
            }
        if (!best.empty()) {
            path_ = best;
        } else if (horizontal(path_.back(), from) < 0.5f && ++wiggles_ % 2 == 1) {
            // The way ends where the walker stands: caught in a nook the mesh does not
            // join to the rest (beside a bath, behind a door). A step back and aside.
            say("finds no way out from " + pointText(from) + ": steps back and aside");
            in().press(key::S);
            sidestep_ = (wiggles_ / 2) % 2 ? 1 : -1;
            in().press(sidestep_ > 0 ? key::D : key::A);
            backingOff_ = true;
            backOffUntil_ = now() + 0.8;
            act_ = Act::Wait;
            actUntil_ = now() + 1.0;
            return;
        } else if (now() - remeshed_ > 4 || !leavesAsWays_) {
            // No way near it on this mesh: a door may have swung since it was built; the
            // second time, an open leaf may stand across the way.
            if (now() - remeshed_ <= 4) {
                leavesAsWays_ = true;
                say("finds no way to \"" + target_->path() + "\": open doors count as ways through");
            }
            remeshed_ = now();
            nav_.reset();
            return;
        }
    }
    corner_ = path_.size() > 1 ? 1 : 0;
    act_ = Act::Walk;
    lastMoveCheck_ = now();
    lastMovePos_ = from;
    lastMoveCorner_ = corner_;
    nearestToNext_ = 1e9f;
    // A door tried on the way does not undo the count of a walker caught where it stands.
    if (horizontal(from, blockedFrom_) > 0.5f) blocked_ = 0;
}

bool Autoplay::aimAt(const glm::vec3& point, float tolerance) {
    const Camera* cam = Camera::main(engine_.world());
    GameLogic* logic = GameLogic::Instance.get();
    FirstPersonController* walker =
        logic && logic->Player ? logic->Player->getComponent<FirstPersonController>() : nullptr;
    if (!cam || !walker) return false;
    const Transform& e = cam->transform();
    const glm::vec3 local = glm::inverse(e.rotation()) * (point - e.position());
    const float yaw = glm::degrees(std::atan2(local.x, local.z));
    const float pitch = glm::degrees(std::atan2(local.y, glm::length(glm::vec2(local.x, local.z))));
    if (std::abs(yaw) < tolerance && std::abs(pitch) < tolerance) return true;
    const float scale = engine_.input().pointerAxisScale();
    const MouseLook& look = walker->mouseLook;
    in().movePointer({std::clamp(0.6f * yaw / (scale * std::max(0.1f, look.XSensitivity)), -60.0f, 60.0f),
                      std::clamp(0.6f * pitch / (scale * std::max(0.1f, look.YSensitivity)), -60.0f, 60.0f)});
    return false;
}

void Autoplay::walk(const glm::vec3& aim) {
    doing_ = "walking to \"" + target_->path() + "\"";
    ScriptedInput& keys = in();
    const glm::vec3 at = feet();
    const float reach = 1.4f;
    // Close enough to reach: turn to it.
    if (glm::distance(eye(), aim) < reach + 0.3f ||
        (corner_ + 1 >= path_.size() && horizontal(at, path_.back()) < 0.25f)) {
        stopMoving();
        act_ = Act::Aim;
        actUntil_ = now() + 3.0;
        return;
    }
    while (corner_ + 1 < path_.size() && horizontal(at, path_[corner_]) < 0.15f) ++corner_;
    const glm::vec3 next = path_[corner_];
    // Steer with the mouse, level with the eyes; walk while facing the way.
    const Camera* cam = Camera::main(engine_.world());
    if (!cam) return;
    const glm::vec3 local = glm::inverse(cam->transform().rotation()) * (glm::vec3(next.x, eye().y, next.z) - eye());
    const float yaw = glm::degrees(std::atan2(local.x, local.z));
    aimAt(glm::vec3(next.x, eye().y - 0.3f * glm::length(glm::vec2(local.x, local.z)) * 0.2f, next.z), 2.0f);
    const bool facing = std::abs(yaw) < 35;
    if (facing && !holdingW_) keys.press(key::W);
    if (!facing && holdingW_) keys.release(key::W);
    holdingW_ = facing;

    // Not moving while walking: a closed door in the way, or a corner caught.
    // Progress is ground gained towards the next corner, beyond the nearest the walker came
    // to it: a sidestep that comes back to where it started gains none.
    if (now() - lastMoveCheck_ > 0.75) {
        const float toNext = horizontal(at, next);
        const float moved = corner_ != lastMoveCorner_ ? 1.0f : nearestToNext_ - toNext;
        if (moved >= 0.15f) nearestToNext_ = toNext;
        lastMoveCheck_ = now();
        lastMovePos_ = at;
        lastMoveCorner_ = corner_;
        if (sidestep_) {
            keys.release(sidestep_ > 0 ? key::D : key::A);
            sidestep_ = 0;
        }
        if (holdingW_ && moved < 0.15f) {
            ++blocked_;
            blockedFrom_ = at;
            if (openDoorNearby()) return;
            if (blocked_ > 4) {
                stuckHere();
                return;
            }
            sidestep_ = blocked_ % 2 ? 1 : -1;
            keys.press(sidestep_ > 0 ? key::D : key::A);
        } else {
            blocked_ = 0;
        }
    }
}

// The mesh lets the walker through where its capsule does not pass (a gap an armchair
// narrows): the spot ahead on the way is kept out of the next mesh.
void Autoplay::stuckHere() {
    const glm::vec3 at = feet();
    const glm::vec3 ahead = corner_ < path_.size() ? path_[corner_] - at : glm::vec3(0);
    const glm::vec2 flat(ahead.x, ahead.z);
    blockedAt_.push_back(
        at + (glm::length(flat) > 1e-3f ? glm::vec3(flat.x, 0, flat.y) / glm::length(flat) * 0.45f : glm::vec3(0)));
    say("stuck at " + pointText(at) + ": tries another way");
    stopMoving();
    act_ = Act::Plan;
    nav_.reset();
}

bool Autoplay::openDoorNearby() {
    DoorOpenerBase* best = nullptr;
    float bestDistance = 2.5f;
    const Camera* cam = Camera::main(engine_.world());
    const glm::vec3 facing = cam ? cam->transform().rotation() * glm::vec3(0, 0, 1) : glm::vec3(0, 0, 1);
    for (DoorOpenerBase* opener : engine_.world().findObjectsOfType<DoorOpenerBase>()) {
        if (!opener->enabled()) continue;
        // Only a door ahead is in the way, not a cabinet beside the walker.
        const glm::vec3 to = aimPoint(opener->gameObject()) - eye();
        if (glm::dot(glm::normalize(glm::vec2(to.x, to.z)), glm::normalize(glm::vec2(facing.x, facing.z))) < 0.5f)
            continue;
        const float d = glm::length(to);
        if (d < bestDistance) {
            bestDistance = d;
            best = opener;
        }
    }
    if (!best) return false;
    // A door already open is not in the way, unless its leaf may stand across the way.
    for (const GameObject* o = &best->gameObject(); o; o = o->parentObject())
        if (const DoorBase* door = o->getComponent<DoorBase>(); door && door->isCabinetOpen() && !leavesAsWays_)
            return false;
    stopMoving();
    door_ = &best->gameObject();
    doing_ = "opening \"" + best->gameObject().path() + "\"";
    act_ = Act::Door;
    actUntil_ = now() + 3;
    return true;
}

}  // namespace hb
