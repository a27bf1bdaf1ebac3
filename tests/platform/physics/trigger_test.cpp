// Trigger enter, stay and exit: delivered to both objects once per pair and step, and
// kept true when objects move, leave, change kind or change layer.
#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;
using Lines = std::vector<std::string>;

// A death volume and a crate that a test moves in and out of it by hand (kinematic).
constexpr const char* kVolumeAndCrate = R"({"objects": [
    {"name": "Volume", "tag": "LevelFail", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
        {"type": "PhysicsRecorder"}]},
    {"name": "Crate", "position": [5, 0, 0], "components": [
        {"type": "BoxCollider"},
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "PhysicsRecorder"}]}
]})";

// Starts each test with the crate outside the volume and one step already run, so a test's first
// enter comes from its own move. The tests compare whole lists of lines, which pins the order too:
// the volume's line comes before the crate's.
class PhysicsTriggerTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        // The base set-up has to run before the scene is built into its engine.
        PhysicsFixture::SetUp();
        buildScene(engine, kVolumeAndCrate);
        steps(1);
    }
    Transform& crate() { return find("Crate").transform(); }
    // The volume spans -1 to 1 on x, so a crate centred at 0.5 overlaps it, and one at 5 is well
    // clear.
    void crateIn() { crate().setPosition(glm::vec3(0.5f, 0, 0)); }
    void crateOut() { crate().setPosition(glm::vec3(5, 0, 0)); }
};

TEST_F(PhysicsTriggerTest, EnterStayAndExitReachBothObjectsOncePerStep) {
    EXPECT_TRUE(events.empty());
    crateIn();
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate", "Crate enter Volume"}));
    // Stays begin in the step after the enter. Two steps give two lines each, so four in all.
    EXPECT_EQ(eventsOf(2), (Lines{"Volume stay Crate", "Crate stay Volume", "Volume stay Crate", "Crate stay Volume"}));
    crateOut();
    EXPECT_EQ(eventsOf(1), (Lines{"Volume exit Crate", "Crate exit Volume"}));
    // An exit is told once, and then the pair is silent.
    EXPECT_EQ(eventsOf(3), Lines{});
}

TEST_F(PhysicsTriggerTest, TheOtherColliderIsTheOneThatEntered) {
    struct Tagger : Component {
        std::string seen;
        void onTriggerEnter(Collider& other) override { seen = other.gameObject().tag(); }
    };
    // The crate has no tag in its data and the volume is tagged "LevelFail", so reading that tag
    // proves that the argument is the other object's collider and not the receiver's own.
    auto* tagger = find("Crate").addComponent<Tagger>();
    crateIn();
    steps(1);
    EXPECT_EQ(tagger->seen, "LevelFail");
}

TEST_F(PhysicsTriggerTest, DeactivatingEndsThePairAndReactivatingStartsAFreshOne) {
    crateIn();
    steps(2);
    find("Crate").setActive(false);
    // The crate's own side is inactive: only the volume hears about it.
    EXPECT_EQ(eventsOf(1), (Lines{"Volume exit Crate"}));
    EXPECT_EQ(eventsOf(2), Lines{});
    find("Crate").setActive(true);
    // The crate never moved, but its pair had ended, so this is an enter and not a stay.
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate", "Crate enter Volume"}));
    // The volume itself switched off and on again.
    find("Volume").setActive(false);
    // The mirror of the case above: now the volume is the inactive side and only the crate is
    // told.
    EXPECT_EQ(eventsOf(1), (Lines{"Crate exit Volume"}));
    find("Volume").setActive(true);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate", "Crate enter Volume"}));
}

TEST_F(PhysicsTriggerTest, ADisabledColliderLeavesAndADestroyedOneLeavesNoPairBehind) {
    crateIn();
    steps(1);
    find("Crate").getComponent<Collider>()->setEnabled(false);
    // The collider is off but its object is active: both sides hear of it.
    EXPECT_EQ(eventsOf(1), (Lines{"Volume exit Crate", "Crate exit Volume"}));
    find("Crate").getComponent<Collider>()->setEnabled(true);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate", "Crate enter Volume"}));

    // This destroy is deferred, so the crate still takes part in the next step and gets a last
    // stay.
    world().destroy(find("Crate"));
    EXPECT_EQ(eventsOf(1), (Lines{"Volume stay Crate", "Crate stay Volume"})) << "it goes at the end of the frame";
    EXPECT_EQ(eventsOf(2), Lines{}) << "a destroyed collider cannot be named in an exit";
    // A new crate with the old name in the old place. It must start with an enter, which shows
    // that it did not inherit the destroyed crate's pair. It has no recorder, so only the volume's
    // line appears.
    buildScene(engine, R"({"objects": [{"name": "Crate", "position": [0.5, 0, 0], "components": [
        {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]}]})");
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate"}));
}

TEST_F(PhysicsTriggerTest, LeavingAndComingBackBetweenTwoStepsIsNoEvent) {
    crateIn();
    steps(1);
    // Both switches happen between two steps. The next step finds the same overlap as the last one
    // and carries the pair on as a stay.
    find("Crate").setActive(false);
    find("Crate").setActive(true);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume stay Crate", "Crate stay Volume"}));
}

TEST_F(PhysicsTriggerTest, TurningKinematicOrDynamicKeepsThePairAndMovingOutEndsIt) {
    auto* rb = find("Crate").getComponent<Rigidbody>();
    // Without this the crate would be pulled down during the step in which it is dynamic.
    rb->setUseGravity(false);
    crateIn();
    steps(1);
    rb->setIsKinematic(false);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume stay Crate", "Crate stay Volume"}));
    // Kinematic again before it is moved by hand below.
    rb->setIsKinematic(true);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume stay Crate", "Crate stay Volume"}));
    crateOut();
    EXPECT_EQ(eventsOf(1), (Lines{"Volume exit Crate", "Crate exit Volume"}));
}

TEST_F(PhysicsTriggerTest, ALayerThatIgnoresTheVolumeEndsThePairUntilItComesBack) {
    // The volume sets no layer in its data and sits on layer 0. The rule alone changes nothing for
    // the crate until it moves to layer 9.
    physics().ignoreLayerCollision(0, 9);
    crateIn();
    steps(1);
    find("Crate").setLayer(9);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume exit Crate", "Crate exit Volume"}));
    EXPECT_EQ(eventsOf(1), Lines{});
    // Layer 8 has no rule against layer 0, so the overlap that was there all along counts as a new
    // enter.
    find("Crate").setLayer(8);
    EXPECT_EQ(eventsOf(1), (Lines{"Volume enter Crate", "Crate enter Volume"}));
    // Asked with the layers swapped: a rule holds in both directions.
    EXPECT_TRUE(physics().getIgnoreLayerCollision(9, 0));
    EXPECT_FALSE(physics().getIgnoreLayerCollision(8, 0));
}

// Only Cart has a body and a recorder, while its two children hold the spheres. The volume names
// the child that entered, and Cart is told through its body.
TEST_F(PhysicsTriggerTest, EachColliderOfABodyIsItsOwnPairAndTheBodyHearsOfBoth) {
    buildScene(engine, R"({"objects": [{"name": "Cart", "position": [0, 5, 0], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "PhysicsRecorder"}], "children": [
            {"name": "Left", "position": [-0.5, 0, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}}]},
            {"name": "Right", "position": [0.5, 0, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}}]}]}]})");
    steps(1);
    find("Cart").transform().setPosition(glm::vec3(0, 0, 0));
    // Counted line by line, since the order of the two spheres is not fixed here. Two pairs with
    // two sides each make four lines.
    const Lines in = eventsOf(1);
    EXPECT_EQ(std::count(in.begin(), in.end(), "Volume enter Left"), 1);
    EXPECT_EQ(std::count(in.begin(), in.end(), "Volume enter Right"), 1);
    EXPECT_EQ(std::count(in.begin(), in.end(), "Cart enter Volume"), 2) << "once for each of its colliders";
    EXPECT_EQ(in.size(), 4u);
    // Left is now centred at 0.7 and spans 0.5 to 0.9, within the volume's edge at 1. Right is
    // centred at 1.7 and starts at 1.5, beyond it.
    find("Cart").transform().setPosition(glm::vec3(1.2f, 0, 0));  // only Left stays inside
    EXPECT_EQ(eventsOf(1), (Lines{"Volume stay Left", "Cart stay Volume", "Volume exit Right", "Cart exit Volume"}));
}

TEST_F(PhysicsTriggerTest, StaticCollidersNeverTriggerEachOther) {
    // The shelf overlaps the volume, but neither has a Rigidbody, so no pair forms.
    buildScene(engine, R"({"objects": [{"name": "Shelf", "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider"}, {"type": "PhysicsRecorder"}]}]})");
    EXPECT_EQ(eventsOf(3), Lines{});
}

TEST_F(PhysicsTriggerTest, ACallbackMayDestroyOrDeactivateAnythingInvolved) {
    struct Remover : Component {
        void onTriggerEnter(Collider& other) override {
            // Removes the other object at once, in the middle of event delivery, and then switches
            // off the receiver itself. The rest of the delivery and the two steps after it must
            // cope with both being gone.
            world().destroyNow(other.gameObject());
            gameObject().setActive(false);
        }
    };
    find("Volume").addComponent<Remover>();
    crateIn();
    steps(3);
    EXPECT_EQ(world().findByPath("Crate"), nullptr);
    EXPECT_FALSE(find("Volume").activeSelf());
    // Back on, the volume must not report anything about the destroyed crate.
    find("Volume").setActive(true);
    EXPECT_EQ(eventsOf(2), Lines{});
}

// A ball over a volume over a floor.
constexpr const char* kFall = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}, {"type": "PhysicsRecorder"}]},
    {"name": "Volume", "position": [0, 3, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 4]}}, {"type": "PhysicsRecorder"}]},
    {"name": "Ball", "position": [0, 6, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "Rigidbody"}, {"type": "PhysicsRecorder"}]}
]})";

class PhysicsTriggerFallTest : public test::PhysicsFixture {
protected:
    // Index of the first such line. An absent line gives the size of the list and so sorts after
    // all others, which is why the test checks the counts before it compares positions.
    long at(const std::string& line) const { return std::find(events.begin(), events.end(), line) - events.begin(); }
};

TEST_F(PhysicsTriggerFallTest, ADynamicBodyPassesThroughAVolumeAndLandsOnTheFloorOnce) {
    buildScene(engine, kFall);
    steps(200);
    for (const char* line : {"Volume enter Ball", "Ball enter Volume", "Volume exit Ball", "Ball exit Volume",
                             "Floor collide Ball", "Ball collide Floor"})
        EXPECT_EQ(count(line), 1) << line;
    // Proves that stays were recorded at all, so the equal counts below cannot both be zero.
    EXPECT_GT(count("Volume stay Ball"), 3);
    EXPECT_EQ(count("Volume stay Ball"), count("Ball stay Volume"));
    EXPECT_LT(at("Volume enter Ball"), at("Volume stay Ball"));
    EXPECT_LT(at("Volume stay Ball"), at("Volume exit Ball"));
    EXPECT_LT(at("Volume exit Ball"), at("Floor collide Ball"));
    // The floor's top is at -0.5 + 0.5 = 0, so the ball rests with its centre one radius above it.
    EXPECT_NEAR(find("Ball").transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTriggerFallTest, ABodyMadeATriggerSinksThroughTheFloorWithAnEnterAndAnExit) {
    buildScene(engine, kFall);
    steps(200);
    // Drops the events of the fall, among them the landing, so that the collide count below covers
    // only the time as a trigger.
    events.clear();
    // The ball lies on the floor at this point. As a trigger it is no longer held up, so it enters
    // the floor, sinks through and leaves at the underside, at y = -1.
    find("Ball").getComponent<Collider>()->setIsTrigger(true);
    steps(100);
    EXPECT_EQ(count("Floor enter Ball"), 1);
    EXPECT_EQ(count("Ball enter Floor"), 1);
    EXPECT_EQ(count("Floor exit Ball"), 1);
    EXPECT_EQ(count("Floor collide Ball"), 0);
    EXPECT_LT(find("Ball").transform().position().y, -2.0f);
}

}  // namespace
}  // namespace hb
