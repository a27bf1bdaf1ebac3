// The careless player: for a while in each level, between stretches of the finishing
// play, it does what people do who do not read. Every act goes through the same hands as
// the finishing play (keys, the mouse, clicks on buttons it sees) and ends within its own
// bound; the stretch ends after its seconds, and the finishing play takes the level to
// its end from wherever the acts left it.
#include "bot/careless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/autoplay.h"
#include "bot/reachability.h"
#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/sounds_manager.h"
#include "interaction/doors.h"
#include "interaction/interaction_manager.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/camera.h"

namespace hb {

namespace {

// Formats with one decimal, so 2.54 reads "2.5". snprintf is bounded by the 32-byte buffer: a
// longer number is cut short but still terminated.
std::string fixed1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

std::string pointText(const glm::vec3& p) { return "(" + fixed1(p.x) + ", " + fixed1(p.y) + ", " + fixed1(p.z) + ")"; }

// Distance on the floor plane only. The corner checks in carelessWalk use it so that a height
// difference between the feet and a path corner cannot keep a corner from counting as reached.
float horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

using Kind = Autoplay::Careless::Kind;

// How often each act is drawn, with something in the hands and without.
struct Weight {
    Kind kind;
    int holding, empty;
};
// The weights are relative, not percentages: they add up to 23 with something held and 11 with
// empty hands, so Throw comes up 4 times in 23 while holding. A weight of 0 rules an act out,
// which keeps Throw, Drop and Examine from being drawn with nothing to use them on.
constexpr Weight kWeights[] = {
    {Kind::Throw, 4, 0},    {Kind::Drop, 3, 0},    {Kind::HudButton, 4, 2}, {Kind::EscapePause, 1, 1},
    {Kind::DoorSpam, 3, 2}, {Kind::Corner, 2, 2},  {Kind::Stairs, 3, 1},    {Kind::LookDownUp, 1, 1},
    {Kind::Wander, 1, 2},   {Kind::Examine, 1, 0},
};

bool settingsOpen() {
    SoundsManager* s = SoundsManager::instance.get();
    return s && s->Settings && s->Settings->activeInHierarchy();
}

bool pauseOpen() { return gameManager::instance && gameManager::instance->gameStatus == GameStatus::Pause; }

}  // namespace

// Relies on heldName() adding quotes around the path: even an object with an empty path gives two
// characters, so an empty string means empty hands.
bool Autoplay::holding() const { return !heldName().empty(); }

std::string Autoplay::heldName() const {
    const auto* m = engine_.world().findObjectOfType<VeskInteractionManagerScript>();
    return m && m->currentHeldObject ? "\"" + m->currentHeldObject->path() + "\"" : std::string();
}

// Resets only the stretch. The act history (last, recent, changedHands) stays, so a report early
// in a level can still name acts of the level before. stretchEnds = -1 marks a clock not yet
// started; carelessStep starts it on the first frame that is really playable, so loading time does
// not use it up.
void Autoplay::carelessLevelStarts() {
    if (!careless_) return;
    Careless& c = *careless_;
    c.level = level_;
    c.stretchEnds = -1;
    c.over = false;
    c.active = false;
    c.acts = 0;
}

std::string Autoplay::carelessReport() const {
    if (!careless_) return {};
    const Careless& c = *careless_;
    std::string s = "careless seed " + std::to_string(c.seed) + "; its last careless act";
    if (c.lastLevel >= 0)
        s += " (level " + std::to_string(c.lastLevel) + ", task " + std::to_string(c.lastTask) + ", at " +
             fixed1(c.lastAt) + " s)";
    s += ": " + c.last;
    // Between acts the newest entry of recent is the same text as last, so the loop skips it and
    // goes backwards: with 4 entries it prints indexes 2, 1 and 0. With a single entry there is
    // nothing before it to list.
    if (c.recent.size() > 1) {
        s += "; the ones before it:";
        for (std::size_t i = c.recent.size() - 1; i-- > 0;) s += " [" + c.recent[i] + "]";
    }
    if (!c.changedHands.empty()) s += "; the last act that changed what it held (" + c.changedHands + ")";
    return s;
}

// True while an act drives the hands; false lets the finishing play go on.
bool Autoplay::carelessStep(GameLogic& logic) {
    if (!careless_) return false;
    Careless& c = *careless_;
    // A running act must come before the game status checks below. The HUD and Escape acts pause
    // the game themselves, and with the checks first they would never get the frames in which they
    // close the panel again.
    if (c.active) {
        carelessAct();
        return true;
    }
    // Acts need a live player and a mesh to route on. DoorSpam throws the mesh away when it ends,
    // so no further act starts until nav_ is set again.
    if (c.over || !gameManager::instance || gameManager::instance->gameStatus != GameStatus::GamePlaying ||
        logic.LevelWin || !logic.Player || !logic.Player->activeInHierarchy() || !nav_)
        return false;
    const double t = now();
    if (c.stretchEnds < 0) {
        c.stretchEnds = t + c.uniform(40, 80);
        c.nextAct = t + c.uniform(0.5, 3);
        say("careless (seed " + std::to_string(c.seed) + "): level " + std::to_string(level_) + " carelessly for " +
            fixed1(c.stretchEnds - t) + " s");
    }
    // Reached only between acts, so an act begun just before the end of the stretch still runs to
    // its own end. The finishing play then plans afresh, because the acts may have moved the
    // player and the things around it.
    if (t >= c.stretchEnds) {
        c.over = true;
        say("careless: " + std::to_string(c.acts) + " careless acts in level " + std::to_string(level_) +
            "; it plays the level to its end");
        act_ = Act::Plan;
        return false;
    }
    if (t < c.nextAct) return false;

    // What the hands hold is noted before the act starts. carelessDone compares against it, and
    // the act's messages use it, since after a throw the object can no longer be asked for.
    c.carrying = heldName();
    const bool held = !c.carrying.empty();
    if (!held) c.carrying = "nothing";
    int total = 0;
    for (const Weight& w : kWeights) total += held ? w.holding : w.empty;
    // Weighted draw: each weight is taken off the roll until it drops below zero. With empty hands
    // and a roll of 3, Throw and Drop take 0, HudButton leaves 1, EscapePause leaves 0 and
    // DoorSpam brings it to -2, so DoorSpam is chosen. Zero weights cannot turn the roll negative
    // and are passed over.
    int roll = c.pick(total);
    for (const Weight& w : kWeights) {
        roll -= held ? w.holding : w.empty;
        if (roll < 0) {
            c.kind = w.kind;
            break;
        }
    }
    // Keys the finishing play was holding are let go first, so the act starts from a standstill.
    stopMoving();
    c.active = true;
    c.phase = 0;
    c.count = 0;
    // Phase 0 gets 1.5 seconds, which matters for acts that retry in it, such as looking for a HUD
    // button. The 25 seconds bound the whole act, whatever its phases add up to.
    c.phaseUntil = t + 1.5;
    c.actUntil = t + 25;
    c.path.clear();
    c.thing = {};
    ++c.acts;
    c.lastLevel = level_;
    c.lastTask = task_;
    c.lastAt = t;
    carelessAct();
    return true;
}

// The one way out of every act, whether it finished, gave up or stopped at a danger. It frees the
// keys, draws the pause before the next act, records the outcome and hands the input back to the
// finishing play. Callers must leave the act's code right after it, or a second ending would be
// recorded.
void Autoplay::carelessDone(const std::string& what) {
    Careless& c = *careless_;
    stopMoving();
    // Examine presses the key in phase 0 and moves to phase 1 in the same call, so phase > 0 means
    // the key is down. Releasing it here covers the 25 second limit too; otherwise the key would
    // stay held into the finishing play.
    if (c.kind == Kind::Examine && c.phase > 0) in().release(key::LeftShift);
    c.active = false;
    c.nextAct = now() + c.uniform(1, 5);
    std::string after = heldName();
    if (after.empty()) after = "nothing";
    c.last = what + (after != c.carrying ? " (the hands hold " + after + " after it)" : "");
    if (after != c.carrying)
        c.changedHands = "level " + std::to_string(c.lastLevel) + ", task " + std::to_string(c.lastTask) + ", at " +
                         fixed1(c.lastAt) + " s: " + c.last;
    c.recent.push_back(c.last);
    if (c.recent.size() > 4) c.recent.erase(c.recent.begin());
    say("careless: " + c.last);
    act_ = Act::Plan;  // the finishing play looks again at where things are
    madeProgress();
}

// Fills path and sets up the state carelessWalk reads. On failure it returns false and the caller
// ends the act. It also zeroes count, so a caller that uses count for something of its own must
// set it after this call.
bool Autoplay::carelessRoute(const glm::vec3& goal) {
    Careless& c = *careless_;
    c.path.clear();
    c.corner = 0;
    if (!nav_ || !nav_->findPathToward(feet(), goal, c.path, {2.5f, 2.0f, 2.5f}) || c.path.empty()) return false;
    // Heads for the second point when there is one, as a path's first point is where the walker
    // already stands. A path of one point has only index 0.
    c.corner = c.path.size() > 1 ? 1 : 0;
    c.lastMoveCheck = now();
    c.lastMovePos = feet();
    c.count = 0;
    return true;
}

// Follows the route; true at its end, when stuck or out of the phase's time.
bool Autoplay::carelessWalk() {
    Careless& c = *careless_;
    if (c.path.empty() || now() > c.phaseUntil) return true;
    const glm::vec3 at = feet();
    while (c.corner + 1 < c.path.size() && horizontal(at, c.path[c.corner]) < 0.2f) ++c.corner;
    // The last corner has a slightly wider reach, 0.3 against 0.2 for those in between, which the
    // loop above never steps past.
    if (c.corner + 1 >= c.path.size() && horizontal(at, c.path.back()) < 0.3f) return true;
    const Camera* cam = Camera::main(engine_.world());
    if (!cam) return true;
    const glm::vec3 next = c.path[c.corner];
    // The corner is lifted to eye height, so the view stays level while walking, and turned into
    // camera space, where +z is ahead. There atan2(x, z) is the turn still needed: a corner
    // straight to the right (x = 1, z = 0) gives 90 degrees.
    const glm::vec3 local = glm::inverse(cam->transform().rotation()) * (glm::vec3(next.x, eye().y, next.z) - eye());
    const float yaw = glm::degrees(std::atan2(local.x, local.z));
    aimAt(glm::vec3(next.x, eye().y, next.z), 2.0f);
    // Beyond 35 degrees it turns on the spot, since W would carry it off the route. The key is
    // pressed or released only when this changes, with holdingW_ remembering its state.
    const bool facing = std::abs(yaw) < 35;
    if (facing != holdingW_) {
        if (facing)
            in().press(key::W);
        else
            in().release(key::W);
        holdingW_ = facing;
    }
    if (now() - c.lastMoveCheck > 1.0) {
        const float moved = glm::distance(at, c.lastMovePos);
        c.lastMoveCheck = now();
        c.lastMovePos = at;
        // Once a second, a gain under 0.1 with W held counts as a failed second. The count is not
        // cleared by good seconds, so after a route sets it to 0, three failed ones end the walk
        // even if they are not in a row. Time spent turning does not count.
        if (holdingW_ && moved < 0.1f && ++c.count >= 3) {
            say("careless: stuck at " + pointText(at) + (holding() ? " carrying something" : "") + " on its way to " +
                pointText(c.path.back()));
            return true;
        }
    }
    return false;
}

void Autoplay::carelessAct() {
    Careless& c = *careless_;
    const double t = now();
    const Camera* cam = Camera::main(engine_.world());
    const glm::vec3 forward = cam ? cam->transform().rotation() * glm::vec3(0, 0, 1) : glm::vec3(0, 0, 1);
    glm::vec2 flat(forward.x, forward.z);
    // Looking almost straight up or down leaves no usable heading on the floor, and normalizing a
    // near-zero vector would give NaNs, so a fixed heading stands in.
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(0, 1);
    const std::string& heldName = c.carrying;
    auto nextPhase = [&](double seconds) {
        ++c.phase;
        c.phaseUntil = t + seconds;
    };
    // Gives a point 3 units from the eye. Yaw is relative to the present heading, pitch is
    // measured from the horizon: look(0, -89) lies almost 3 below the eye and only about 0.05
    // ahead of it. Acts store the point once, since calling this each frame would turn with the
    // view.
    auto look = [&](float yawDegrees, float pitchDegrees) {  // from the current heading
        const float yaw = std::atan2(flat.x, flat.y) + glm::radians(yawDegrees);
        const float pitch = glm::radians(pitchDegrees);
        return eye() +
               glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)) * 3.0f;
    };
    if (t > c.actUntil) {
        carelessDone("gave up its act after 25 s (" + c.last + ")");
        return;
    }
    // Careless, not blind: it stops short of the hole in the floor and of what the level
    // warns will fail it.
    if (holdingW_ && nearHazard(engine_, feet() + glm::vec3(flat.x, 0, flat.y) * 0.5f, 0.35f)) {
        carelessDone(c.last + ", and stopped short of a danger at " + pointText(feet()));
        return;
    }
    switch (c.kind) {
        case Kind::Throw:
        case Kind::Drop:
            if (c.phase == 0) {
                c.point = c.kind == Kind::Drop ? look(c.uniform(-20, 20), -88)
                                               : look(float(c.uniform(-180, 180)), float(c.uniform(-25, 35)));
                nextPhase(1.2);
            } else if (c.phase == 1) {
                // Acts when the aim is good or its 1.2 seconds are over, so a view that cannot get
                // there does not hold the act up.
                if (aimAt(c.point, 3.0f) || t > c.phaseUntil) {
                    const bool mouse = c.pick(2) == 0;
                    if (mouse)
                        in().tap(Control::mouse(0));
                    else
                        in().tap(key::E);
                    c.last = std::string(c.kind == Kind::Drop ? "dropped " : "threw ") + heldName + " with " +
                             (mouse ? "the mouse button" : "E") + ", looking at " + pointText(c.point) + " from " +
                             pointText(feet());
                    // The wait gives the game time to take the input, so that carelessDone sees
                    // what the hands hold after it.
                    nextPhase(1.5);
                }
            } else if (t > c.phaseUntil) {
                carelessDone(c.last);
            }
            break;
        case Kind::HudButton:
        case Kind::EscapePause:
            if (c.phase == 0) {
                if (c.kind == Kind::EscapePause) {
                    in().tap(key::Escape);
                    c.last = "pressed Escape carrying " + heldName;
                    nextPhase(c.uniform(0.5, 2.5));
                } else {
                    // carelessStep sets count to 0, so the button is drawn on the act's first
                    // frame; count = 1 then keeps the same choice while the click is retried for
                    // up to 1.5 seconds.
                    if (c.button.empty() || c.count == 0) c.button = c.pick(2) ? "Pause" : "Setting";
                    c.count = 1;
                    if (clickButton({c.button})) {
                        c.last = "clicked the HUD's " + c.button + " button carrying " + heldName;
                        nextPhase(c.uniform(0.5, 2.5));
                    } else if (t > c.phaseUntil) {
                        carelessDone("found no " + c.button + " button to click");
                    }
                }
            } else if (c.phase == 1) {
                // Leaves the panel open for the drawn time, then allows 8 seconds for closing it.
                if (t > c.phaseUntil) nextPhase(8);
            } else {
                // Closed again: the settings panel by its OK, the pause panel by Resume or Escape.
                if (settingsOpen()) {
                    clickButton({"OK"});
                } else if (pauseOpen()) {
                    // Drawn again each frame, so one closing may mix both ways. nextClick_ keeps
                    // Escape presses at least 0.6 seconds apart, as a press on every frame would
                    // not give the panel time to react.
                    if (c.pick(3) == 0) {
                        if (now() >= nextClick_) {
                            in().tap(key::Escape);
                            nextClick_ = now() + 0.6;
                        }
                    } else {
                        clickButton({"Resume"});
                    }
                } else {
                    carelessDone(c.last + ", then closed what it opened");
                    break;
                }
                if (t > c.phaseUntil) carelessDone(c.last + "; the panel would not close");
            }
            break;
        case Kind::DoorSpam:
            if (c.phase == 0) {
                DoorOpenerBase* best = nullptr;
                float bestDistance = 8;
                for (DoorOpenerBase* opener : engine_.world().findObjectsOfType<DoorOpenerBase>()) {
                    if (!opener->enabled()) continue;
                    const glm::vec3 p = aimPoint(opener->gameObject());
                    // Skips doors on another floor, which can be near in a straight line but far
                    // to walk. Of the rest, the nearest to the eye within 8 units wins.
                    if (std::abs(p.y - feet().y) > 2.0f) continue;
                    if (const float d = glm::distance(p, eye()); d < bestDistance) {
                        bestDistance = d;
                        best = opener;
                    }
                }
                if (!best || !carelessRoute(aimPoint(best->gameObject()))) {
                    carelessDone("found no door near " + pointText(feet()) + " to press E at");
                    break;
                }
                c.thing = &best->gameObject();
                // Set after carelessRoute, which clears it. This is the number of presses to make.
                c.count = 3 + c.pick(6);
                nextPhase(10);
            } else if (c.phase == 1) {
                if (!c.thing) {
                    carelessDone("lost the door it walked to");
                } else if (glm::distance(eye(), aimPoint(*c.thing)) < 1.6f || carelessWalk()) {
                    stopMoving();
                    nextPhase(1.5);
                }
            } else if (c.phase == 2) {
                // A phase time of 0 lets the first press come on the very next frame.
                if (!c.thing || aimAt(aimPoint(*c.thing), 2.0f) || t > c.phaseUntil) nextPhase(0);
            } else if (t >= c.phaseUntil) {
                // Below zero means the presses are done and only the door's movement is awaited.
                if (c.count < 0) {
                    // Every press swings it once more: done when it has stood still a moment.
                    GameObject* leaf = nullptr;
                    for (GameObject* o = c.thing.get(); o && !leaf; o = o->parentObject())
                        if (o->getComponent<DoorBase>()) leaf = o;
                    const glm::quat r = leaf ? leaf->transform().rotation() : glm::quat(1, 0, 0, 0);
                    // Compares with the rotation at the last look; the absolute value is needed
                    // because q and -q are the same rotation. The limit allows about half a
                    // degree. A larger change stores the new rotation and looks again in 0.5
                    // seconds, so the act ends only once two looks agree.
                    if (std::abs(glm::dot(r, c.leafRotation)) < 0.99999f) {
                        c.leafRotation = r;
                        c.phaseUntil = t + 0.5;
                    }
                    // The second condition ends the act a second before the general 25 second
                    // limit, so a door that keeps moving still gets its proper message and the
                    // mesh reset.
                    if (t >= c.phaseUntil || t > c.actUntil - 1) {
                        carelessDone(c.last);
                        nav_.reset();  // the way is found again around it
                    }
                    break;
                }
                // With count at 3 it presses at 3, 2 and 1, then at 0 makes no press but drops to
                // -1 and waits half a second for the swing.
                if (c.count-- == 0) {
                    c.phaseUntil = t + 0.5;
                    break;
                }
                in().tap(key::E);
                // Each press raises the phase and the first happens in phase 3, so phase - 2 is
                // the number of presses so far.
                c.last = "pressed E " + std::to_string(c.phase - 2) + " times at \"" +
                         (c.thing ? c.thing->path() : std::string("?")) + "\" carrying " + heldName + ", label \"" +
                         labelShown() + "\"";
                ++c.phase;
                c.phaseUntil = t + c.uniform(0.15, 0.5);
            }
            break;
        case Kind::Corner:
            if (c.phase == 0) {
                c.point = look(float(c.uniform(-180, 180)), 0);
                nextPhase(1.5);
            } else if (c.phase == 1) {
                if (aimAt(c.point, 4.0f) || t > c.phaseUntil) {
                    in().press(key::W);
                    holdingW_ = true;
                    // Gives -1, 0 or 1: strafe left with A, straight on, or strafe right with D.
                    // sidestep_ keeps the sign of the key held, as holdingW_ does for W.
                    c.count = c.pick(3) - 1;
                    if (c.count) {
                        in().press(c.count > 0 ? key::D : key::A);
                        sidestep_ = c.count;
                    }
                    c.last = "walked into the wall towards " + pointText(c.point) + " carrying " + heldName;
                    nextPhase(c.uniform(1.5, 3.5));
                }
            } else if (t > c.phaseUntil) {
                carelessDone(c.last + ", and stood at " + pointText(feet()));
            }
            break;
        case Kind::Stairs: {
            GameObject* ramp = engine_.world().find("StairRamp");
            if (!ramp) {
                carelessDone("found no stairs");
                break;
            }
            const glm::vec3 mid = ramp->transform().position();
            glm::vec3 along = ramp->transform().rotation() * glm::vec3(0, 0, 1);
            // A ramp may be placed facing either way, so the axis is flipped to point uphill;
            // bottom and top below depend on that.
            if (along.y < 0) along = -along;
            const glm::vec3 h = glm::normalize(glm::vec3(along.x, 0, along.z));
            const glm::vec3 bottom = glm::vec3(mid.x, 0, mid.z) - h * 2.6f;
            // The lower floor is taken as height 0 and the ramp's position as its middle, so the
            // upper floor is twice as high: a middle at 1.5 puts top at 3.05. Both ends lie 2.6
            // out along the floor from the middle.
            const glm::vec3 top = glm::vec3(mid.x, 2 * mid.y + 0.05f, mid.z) + h * 2.6f;
            if (c.phase == 0) c.point = feet().y > mid.y ? top : bottom;  // the near end, kept for the way back
            // Exact comparison works because point was copied from top or bottom, and both are
            // computed the same way each frame from a ramp that stands still.
            const bool upstairs = c.point == top;
            const glm::vec3 near = c.point, far = upstairs ? bottom : top;
            // To its near end, to its far end, and back.
            if (c.phase == 0 || c.phase == 2 || c.phase == 4) {
                const glm::vec3 goal = c.phase == 2 ? far : near;
                if (!carelessRoute(goal)) {
                    carelessDone("found no way to the stairs from " + pointText(feet()));
                    break;
                }
                c.last = std::string(c.phase == 2 ? (upstairs ? "went down" : "went up") : "walked to") +
                         " the stairs carrying " + heldName;
                nextPhase(15);
            } else if (carelessWalk()) {
                stopMoving();
                if (c.phase == 5)
                    carelessDone(c.last + ", and back, standing at " + pointText(feet()));
                else
                    nextPhase(0);
            }
            break;
        }
        case Kind::LookDownUp:
            if (c.phase == 0) {
                // 89 degrees rather than 90 keeps a small horizontal part, about 0.017, in the
                // view direction. That is enough for the heading to survive, so the look up and
                // the final level look keep facing the same way.
                c.point = look(0, -89);
                nextPhase(1.2);
            } else if (c.phase == 1) {
                aimAt(c.point, 1.0f);
                // Waits out the time even when the aim is already there, so the view stays down
                // for a while; only the last phase, back to level, ends early.
                if (t > c.phaseUntil) {
                    c.point = look(0, 89);
                    c.last = "looked straight down, then up, carrying " + heldName;
                    nextPhase(1.5);
                }
            } else if (c.phase == 2) {
                aimAt(c.point, 1.0f);
                if (t > c.phaseUntil) {
                    c.point = look(0, 0);
                    nextPhase(1.5);
                }
            } else if (aimAt(c.point, 3.0f) || t > c.phaseUntil) {
                carelessDone(c.last);
            }
            break;
        case Kind::Wander:
            if (c.phase == 0) {
                const float a = float(c.uniform(0, 6.2831853));
                // The goal is 2 to 7 units away at the height of the feet, in any direction, and
                // may well lie inside a wall; carelessRoute decides whether there is a way towards
                // it.
                const glm::vec3 goal = feet() + glm::vec3(std::sin(a), 0, std::cos(a)) * float(c.uniform(2, 7));
                if (!carelessRoute(goal)) {
                    carelessDone("found nowhere to wander to from " + pointText(feet()));
                    break;
                }
                c.last = "wandered towards " + pointText(goal) + " carrying " + heldName;
                nextPhase(8);
            } else if (carelessWalk()) {
                carelessDone(c.last + ", stopping at " + pointText(feet()));
            }
            break;
        case Kind::Examine:
            if (c.phase == 0) {
                in().press(key::LeftShift);
                c.last = "held the examine key over " + heldName + ", turning the mouse";
                nextPhase(c.uniform(1, 2.5));
            } else if (t <= c.phaseUntil) {
                // A new random nudge of up to 30 each way on every frame, while the key pressed in
                // phase 0 stays down until carelessDone releases it.
                in().movePointer({float(c.uniform(-30, 30)), float(c.uniform(-30, 30))});
            } else {
                carelessDone(c.last);
            }
            break;
    }
}

}  // namespace hb
