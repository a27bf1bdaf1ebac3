// The physics service and the world end in either order without a crash.
#include <memory>

#include "physics_test_support.h"

namespace hb {
namespace {

// Destroys the physics service while its world, with a falling body and two colliders, lives on.
// The world must then offer no service, the next step must leave the ball where it is, and
// disabling, pushing and destroying it must still work.
TEST(PhysicsLifetimeTest, AWorldThatOutlivesItsPhysicsKeepsRunning) {
    Log log;
    log.setEcho(false);
    World world(log);
    auto physics = std::make_unique<Physics>(world);
    EXPECT_EQ(world.service<Physics>(), physics.get());
    GameObject& ball = world.createObject("Ball");
    ball.addComponent<SphereCollider>();
    ball.addComponent<Rigidbody>();
    GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition(glm::vec3(0, -0.5f, 0));
    // A trigger holds nothing up, so the ball sinks below 0 even though it starts inside the
    // floor's box.
    floor.addComponent<BoxCollider>()->setIsTrigger(true);
    for (int i = 0; i < 5; ++i) world.step(0.02f);
    EXPECT_LT(ball.transform().position().y, 0.0f);
    physics.reset();
    EXPECT_EQ(world.service<Physics>(), nullptr);
    const glm::vec3 at = ball.transform().position();
    world.step(0.02f);
    EXPECT_EQ(ball.transform().position(), at) << "nothing steps any more";
    ball.getComponent<Collider>()->setEnabled(false);
    ball.getComponent<Rigidbody>()->addImpulse(glm::vec3(1, 0, 0));
    world.destroyNow(ball);
}

}  // namespace
}  // namespace hb
