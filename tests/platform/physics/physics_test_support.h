// Helpers of the physics tests: an engine stepped one physics step per frame, and a
// component that writes down every trigger and collision event it receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/platform/test_support.h"

namespace hb::test {

// Writes "<own object> <event> <other object>" lines into `sink`.
class PhysicsRecorder : public Component {
public:
    static inline std::vector<std::string>* sink = nullptr;
    static inline Collision lastCollision;
    static inline std::string lastCollisionOwner;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        lastCollision = c;
        lastCollisionOwner = gameObject().name();
        note("collide", *c.collider);
    }
    static void reflect(TypeBuilder<PhysicsRecorder>&) {}

private:
    void note(const char* what, Collider& other) {
        if (sink) sink->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().component<PhysicsRecorder>("PhysicsRecorder");
        PhysicsRecorder::sink = &events;
    }
    void TearDown() override { PhysicsRecorder::sink = nullptr; }

    World& world() { return engine.world(); }
    Physics& physics() { return engine.physics(); }
    GameObject& find(const std::string& path) {
        GameObject* o = world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world().step(0.02f);
    }
    // The events of the next `n` steps only.
    std::vector<std::string> eventsOf(int n) {
        events.clear();
        steps(n);
        return events;
    }
    int count(const std::string& line) const { return int(std::count(events.begin(), events.end(), line)); }

    Engine engine{quietOptions()};
    std::vector<std::string> events;
};

}  // namespace hb::test
