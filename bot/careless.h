// The careless player's state, kept by the autoplay bot (its acts are in careless.cpp).
// A seed gives the stretch of each level, the acts and their order: drawn with a
// generator of our own, so that a seed plays the same on every standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "platform/core/handle.h"

namespace hb {

class GameObject;

struct Autoplay::Careless {
    enum class Kind { Throw, Drop, HudButton, EscapePause, DoorSpam, Corner, Stairs, LookDownUp, Wander, Examine };

    explicit Careless(std::uint64_t s) : seed(s), state(s ^ 0x9e3779b97f4a7c15ull) {}
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53); }
    int pick(int n) { return int(next() % std::uint64_t(n)); }

    std::uint64_t seed;
    std::uint64_t state;
    // The stretch of the level being played.
    int level = -1;
    double stretchEnds = -1;  // real seconds of the run; before the first act: unset
    double nextAct = 0;       // the finishing play goes on between acts
    bool over = false;
    int acts = 0;
    // The act under way.
    bool active = false;
    Kind kind = Kind::Wander;
    int phase = 0;
    double phaseUntil = 0;
    double actUntil = 0;  // every act ends by then, done or not
    int count = 0;
    glm::vec3 point{0};
    std::string button;
    Handle<GameObject> thing;
    glm::quat leafRotation{1, 0, 0, 0};  // a door's, while it settles
    std::vector<glm::vec3> path;
    std::size_t corner = 0;
    double lastMoveCheck = 0;
    glm::vec3 lastMovePos{0};
    // What it did last, for the report of a run that cannot finish.
    std::string carrying;  // what the hands held when the act began
    std::string last = "nothing careless yet";
    std::vector<std::string> recent;  // the last few acts, the newest last
    std::string changedHands;         // the last act after which the hands held something else
    double lastAt = 0;
    int lastLevel = -1;
    int lastTask = -1;
};

}  // namespace hb
