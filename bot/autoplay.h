// Autoplay — a bot that plays the game from the splash to the last level's complete panel
// with the controls a person has: the W/A/S/D keys, mouse look, the interact key and
// clicks on the buttons it sees on screen. It never calls a game operation.
//
// What it reads is what a player sees: the buttons on screen and their labels, the task
// list and the object the current task's marker points at, the interaction label, the
// level's walls and floors. It finds its way on a navigation mesh built from the level's
// collision geometry when the level starts (doors count as open: it opens the closed
// ones it bumps into), walks there, aims the centre of view at the object and presses
// interact once the label shows. step() is called once a frame, after the frame ran; it
// queues the input of the next frame through the input service's scripted source.
// Progress goes to `progress` one line per finished task and level (game time taken);
// no progress for `stallSeconds` (unscaled seconds, and the real seconds the game held
// its time while its window had no focus) stops the bot with an error naming the level,
// the task and where it was.
//
// With a careless seed it first plays each level for a while as a person who does not
// read: it throws and drops what it holds, clicks the HUD's buttons while carrying,
// opens the pause and settings panels and closes them, spams interact at doors, walks
// into corners and up and down the stairs, looks straight down and up (bot/careless.cpp);
// then it plays the level to its end as without the seed. The same seed, the same play.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/input/input_backend.h"
#include "platform/input/scripted_input.h"

namespace hb {

class Engine;
class GameLogic;
class gameManager;
class GameObject;
class NavMesh;

// The bot's hands: one more input device, stacked on the window's (or none), so that a
// recorder stacked on top writes what the bot pressed as a script.
class AutoplayInput final : public InputBackend {
public:
    explicit AutoplayInput(std::unique_ptr<InputBackend> device) : device_(std::move(device)) {}
    ScriptedInput& hands() { return hands_; }
    void pump(InputSample& sample) override {
        if (device_) device_->pump(sample);
        hands_.pump(sample);
    }
    void setCursor(bool visible, bool locked) override {
        if (device_) device_->setCursor(visible, locked);
    }

private:
    std::unique_ptr<InputBackend> device_;
    ScriptedInput hands_;
};

struct AutoplayOptions {
    double stallSeconds = 60;                   // without a finished task, level or screen change
    std::filesystem::path shotsDir;             // a picture at each finished task (empty: none)
    std::optional<std::uint64_t> carelessSeed;  // play each level carelessly for a while first
};

class Autoplay {
public:
    enum class State { Running, Finished, Failed };
    struct Careless;  // bot/careless.h

    // Plays with `hands` (an AutoplayInput's, say), or the input service's own scripted
    // source when none is given.
    Autoplay(Engine& engine, AutoplayOptions options = {}, ScriptedInput* hands = nullptr);
    ~Autoplay();

    // Looks at the frame that just ran and queues the next frame's input.
    State step();
    // The game holds its time (its window has no focus) and the bot cannot act: `seconds`
    // of real time went by, counted towards the stall limit.
    State away(double seconds);
    State state() const { return state_; }
    const std::string& error() const { return error_; }

    // Every progress line (by default printed to stdout).
    std::function<void(const std::string&)> progress;
    // A level's complete panel showed (the saved keys are written by then).
    std::function<void(int level)> levelCompleted;

private:
    enum class Act { Plan, Walk, Aim, Wait, Door };

    void fail(const std::string& why);
    void say(const std::string& line);
    void madeProgress();
    bool clickButton(const std::vector<std::string>& labels);
    void frontEnd();
    void gameplay();
    void playTask(GameLogic& logic);
    void plan(const glm::vec3& goal);
    void walk(const glm::vec3& aim);
    bool aimAt(const glm::vec3& point, float tolerance);
    bool openDoorNearby();
    void stuckHere();
    void stopMoving();
    void shoot(int level, int task);
    std::string where() const;
    glm::vec3 feet() const;
    glm::vec3 eye() const;
    double now() const;
    std::string labelShown() const;
    bool dismissPanels();

    // The careless stretch of each level (bot/careless.cpp).
    void carelessLevelStarts();
    bool carelessStep(GameLogic& logic);  // true while a careless act drives the input
    std::string carelessReport() const;
    void carelessAct();
    bool carelessRoute(const glm::vec3& goal);
    bool carelessWalk();
    void carelessDone(const std::string& what);
    bool holding() const;
    std::string heldName() const;  // quoted, or empty with empty hands

    ScriptedInput& in();

    Engine& engine_;
    AutoplayOptions options_;
    ScriptedInput* hands_ = nullptr;
    State state_ = State::Running;
    std::string error_;

    double lastProgress_ = 0;
    double heldSince_ = 0;  // real seconds away since the last progress
    double nextClick_ = 0;
    std::string screen_;  // the scene (and panel) last seen
    std::string doing_ = "starting";

    // Gameplay.
    std::unique_ptr<NavMesh> nav_;
    Handle<gameManager> missionFor_;          // the mission manager of the level being played
    int navLevel_ = -1;                       // the level the mesh was first built for
    bool rebuild_ = false;                    // a door moved: the mesh is built again after the wait
    double remeshed_ = -100;                  // when the mesh was last built again for a way out of reach
    bool leavesAsWays_ = false;               // open doors count as ways through (until the task is done)
    std::map<std::string, int> doorPresses_;  // presses of each door in this task
    bool backingOff_ = false;                 // S held: a step back from a door's swing, or out of a nook
    double backOffUntil_ = 0;
    int wiggles_ = 0;  // ways that ended where the walker stood, in this task
    int level_ = -1;
    int task_ = -1;
    bool won_ = false;
    bool completeSeen_ = false;
    double levelStart_ = 0;
    double taskStart_ = 0;
    Act act_ = Act::Plan;
    Handle<GameObject> target_;
    std::vector<glm::vec3> path_;
    std::size_t corner_ = 0;
    double actUntil_ = 0;
    double lastMoveCheck_ = 0;
    glm::vec3 lastMovePos_{0};
    std::size_t lastMoveCorner_ = 0;
    float nearestToNext_ = 1e9f;  // the walker's nearest yet to the corner it heads for
    int blocked_ = 0;
    glm::vec3 blockedFrom_{1e9f};  // where the walker last failed to gain ground
    int tries_ = 0;
    bool holdingW_ = false;
    int sidestep_ = 0;
    Handle<GameObject> door_;
    std::vector<glm::vec3> blockedAt_;        // where the walker got stuck in this level
    std::map<std::string, double> tried_;     // doors that did not offer to open (locked), and when
    std::map<std::string, int> closeOffers_;  // times a door in the way offered only to close
    std::unique_ptr<Careless> careless_;
};

}  // namespace hb
