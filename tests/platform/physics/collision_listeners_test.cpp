// Collision pairs are followed only while some component of the world hears collisions
// begin: a listener that comes (or comes back) later hears the contacts that begin after
// it came, never the ones already touching, awake or asleep.
#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;
using test::PhysicsRecorder;

// Nobody listens at first. Ball lands at about step 50 and rests; Late lands at about
// step 100.
constexpr const char* kTwoBalls = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]},
    {"name": "Late", "position": [5, 20, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}
]})";

class CollisionListenersTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, kTwoBalls);
    }
    PhysicsRecorder& listen(const std::string& path) { return *find(path).addComponent<PhysicsRecorder>(); }
};

TEST_F(CollisionListenersTest, TheWorldCountsItsListenersWhileTheyExist) {
    EXPECT_EQ(world().collisionListeners(), 0);
    PhysicsRecorder& a = listen("Ball");
    listen("Late");
    EXPECT_EQ(world().collisionListeners(), 2);
    a.setEnabled(false);
    EXPECT_EQ(world().collisionListeners(), 2) << "a disabled component still hears collisions";
    world().destroy(a);
    steps(1);
    EXPECT_EQ(world().collisionListeners(), 1);
    world().destroy(find("Late"));
    steps(1);
    EXPECT_EQ(world().collisionListeners(), 0);
}

TEST_F(CollisionListenersTest, AListenerHearsOnlyContactsThatBeginAfterItCame) {
    steps(70);  // Ball rests on the floor, Late is still falling
    listen("Ball");
    listen("Late");
    const std::vector<std::string> heard = eventsOf(80);
    EXPECT_EQ(count("Late collide Floor"), 1);
    EXPECT_EQ(count("Ball collide Floor"), 0) << "it touched the floor before anyone listened";
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(CollisionListenersTest, ASleepingContactIsNotNewWhenItsBodyWakes) {
    steps(300);
    Rigidbody& ball = *find("Ball").getComponent<Rigidbody>();
    ASSERT_TRUE(ball.isSleeping());
    listen("Ball");
    steps(2);
    ball.setVelocity(glm::vec3(1, 0, 0));  // rolls along the floor, never leaving it
    const std::vector<std::string> heard = eventsOf(20);
    EXPECT_FALSE(ball.isSleeping());
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(CollisionListenersTest, AListenerThatComesBackHearsOnlyNewContacts) {
    PhysicsRecorder& first = listen("Ball");
    steps(70);
    EXPECT_EQ(count("Ball collide Floor"), 1);
    world().destroy(first);
    steps(5);  // nobody listens: the pairs are let go
    listen("Ball");
    listen("Late");
    eventsOf(80);
    EXPECT_EQ(count("Ball collide Floor"), 0) << "the same contact, still going on";
    EXPECT_EQ(count("Late collide Floor"), 1);
    // The ball leaves the floor and lands again: a new contact.
    find("Ball").transform().setPosition(glm::vec3(0, 3, 0));
    eventsOf(60);
    EXPECT_EQ(count("Ball collide Floor"), 1);
}

}  // namespace
}  // namespace hb
