// What reaches the simulation when transforms are written, and which collider a ray
// meets: a pose written again unchanged is no move (a resting body stays asleep); a real
// move of a static or of a sleeping body's own transform still reaches physics at the next
// step; a query that builds new colliders leaves the moves of built ones for the step; a
// collider put under a falling body follows it;
// rays return the nearest hit among many boxes, spheres and moving bodies, within their
// reach and mask, as an exact test of every collider finds it.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

// Follows a written transform into the collision world and back out through raycasts. The fixture
// tests all start from a ball asleep on a floor, then write transforms, step, and read the
// sleeping flag, the ball's height and ray hits. The order of write, cast and step is the point of
// them, since a cast before the step must still see the old poses. The last test has its own
// engine: it loads 300 random colliders and compares the engine's raycast with a plain loop over
// the same shapes.
constexpr const char* kBallOnFloor = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}
]})";

class PhysicsMovesTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, kBallOnFloor);
        // 200 steps of 0.02 s are four seconds, time for the ball to settle and fall asleep. If it
        // has not, the fatal assertion below keeps the test body from running, as the tests rely
        // on a sleeping ball.
        steps(200);
        ASSERT_TRUE(ball().isSleeping());
    }
    Rigidbody& ball() { return *find("Ball").getComponent<Rigidbody>(); }
    float ballY() { return find("Ball").transform().position().y; }
};

TEST_F(PhysicsMovesTest, AStaticWrittenWhereItIsWakesNothingAMovedOneDoes) {
    struct Case {
        const char* what;
        glm::vec3 floorAt;
        bool wakes;
    };
    // The cases share one scene and run in order, so the second needs the ball asleep again after
    // the first.
    for (const Case& c : {Case{"the same pose", {0, -0.5f, 0}, false}, Case{"half a metre down", {0, -1, 0}, true}}) {
        SCOPED_TRACE(c.what);
        find("Floor").transform().setPosition(c.floorAt);
        // The rotation is rewritten as identity in both cases, so only the position ever differs.
        find("Floor").transform().setRotation(glm::quat(1, 0, 0, 0));
        steps(1);
        EXPECT_EQ(ball().isSleeping(), !c.wakes);
        steps(100);
        // The floor's half height and the ball's radius are both 0.5, so the centres rest 1 m
        // apart: a floor at -1 leaves the ball at 0.
        EXPECT_NEAR(ballY(), c.floorAt.y + 1.0f, 0.03f) << "resting on the floor where it is now";
        // Lets the ball fall asleep again for the next case.
        steps(200);
    }
}

TEST_F(PhysicsMovesTest, ASleepingBodyMovedByGameCodeIsWhereItWasPutAtTheNextStep) {
    find("Ball").transform().setPosition(glm::vec3(5, 0.5f, 5));
    RaycastHit hit;
    // No step has run since the write, so a ray down through the old place must still meet the
    // ball.
    EXPECT_TRUE(physics().raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Ball") << "queries see the poses of the last step";
    steps(1);
    ASSERT_TRUE(physics().raycast(glm::vec3(5, 5, 5), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Ball");
    // Centre height 0.5 plus radius 0.5 puts the top of the ball at 1.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
    EXPECT_FALSE(ball().isSleeping());
}

TEST_F(PhysicsMovesTest, ASceneBuiltBetweenStepsLeavesMovesOfBuiltCollidersToTheStep) {
    // The floor is 1 m thick, so its top goes from 0 to -3 once the move is taken over.
    find("Floor").transform().setPosition(glm::vec3(0, -3.5f, 0));
    buildScene(engine,
               R"({"objects": [{"name": "Post", "position": [8, 1, 8], "components": [{"type": "BoxCollider"}]}]})");
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(8, 5, 8), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Post") << "built while its scene loaded, where its object is";
    // This corner is over bare floor, clear of both the post and the ball.
    ASSERT_TRUE(physics().raycast(glm::vec3(-8, 5, -8), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "the floor where the last step left it";
    steps(1);
    ASSERT_TRUE(physics().raycast(glm::vec3(-8, 5, -8), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, -3.0f, 1e-4f) << "and where it was moved to after the step";
    EXPECT_FALSE(ball().isSleeping()) << "its support went";
}

TEST_F(PhysicsMovesTest, AFallingBodyCarriesWhatIsPutOnItWhileItFalls) {
    GameObject& ball = find("Ball");
    ball.transform().setPosition(glm::vec3(0, 8, 0));
    steps(10);  // falling, nothing on it yet
    // Guards the setup: the ball must still be high in its fall when the halo is attached.
    ASSERT_GT(ball.transform().position().y, 6.0f);
    // The child and its collider are added after the body is already moving, so the collider has
    // to join a body in motion.
    GameObject& halo = world().createObject("Halo", &ball);
    halo.transform().setLocalPosition(glm::vec3(0, 2, 0));
    halo.addComponent<SphereCollider>()->setIsTrigger(true);
    steps(10);
    const glm::vec3 at = halo.transform().position();
    EXPECT_NEAR(at.y, ball.transform().position().y + 2, 1e-4f);
    RaycastHit hit;
    // Cast sideways at the halo's height; the ball's centre is 2 m lower with a radius of 0.5, so
    // this ray cannot meet it instead.
    ASSERT_TRUE(physics().raycast(at + glm::vec3(5, 0, 0), glm::vec3(-1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject, &halo) << "the trigger is where the falling ball has taken it";
}

// The nearest hit by brute force: axis-aligned boxes and spheres, none entered from inside.
struct Shape {
    std::string name;
    glm::vec3 centre;
    glm::vec3 half;  // a box when radius is 0
    float radius;
    int layer;
};

// Returns the distance from o along d to the surface of s, or infinity for a miss. The direction
// must have length 1, because the sphere's quadratic is solved with a leading coefficient of 1.
// For a sphere of radius 1 lying 5 m straight ahead, b = -5 and k = 24, so the entry is 5 -
// sqrt(25 - 24) = 4.
float entry(const Shape& s, const glm::vec3& o, const glm::vec3& d) {
    constexpr float kMiss = std::numeric_limits<float>::infinity();
    const glm::vec3 m = o - s.centre;
    if (s.radius > 0) {
        const float b = glm::dot(m, d), k = glm::dot(m, m) - s.radius * s.radius;
        // In order: the origin is inside the sphere, the ray heads away from its centre, or the
        // line passes it by.
        if (k < 0 || b > 0 || b * b - k < 0) return kMiss;
        return -b - std::sqrt(b * b - k);
    }
    // The ray is inside the box where its intervals between the three pairs of faces overlap, so
    // the latest entry and the earliest exit are kept.
    float enter = -kMiss, exit = kMiss;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by d[i] would be
        // meaningless; it misses unless it already runs between them.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(m[i]) > s.half[i]) return kMiss;
            continue;
        }
        float t1 = (-s.half[i] - m[i]) / d[i], t2 = (s.half[i] - m[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    // A negative entry means the origin is inside the box or past it; both count as a miss.
    return enter <= exit && enter >= 0 ? enter : kMiss;
}

TEST(PhysicsRayWalkTest, TheNearestHitAmongManyWithinReachAndMask) {
    Engine engine{test::quietOptions()};
    // The fixed seed repeats the same scene and rays on every run with the same standard library.
    // All draws share this generator, so an added or removed draw changes everything after it.
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<Shape> shapes;
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < 300; ++i) {
        Shape s;
        s.name = "S" + std::to_string(i);
        // Draws inside braces are evaluated left to right, which keeps the order of the
        // coordinates fixed.
        s.centre = {uniform(-30, 30), uniform(-5, 5), uniform(-30, 30)};
        // The remainders by 3, 10 and 4 overlap, so spheres and boxes both occur as static and as
        // moving colliders, on either layer.
        const bool sphere = i % 3 == 0;
        const bool moving = i % 10 == 0;  // kinematic bodies: in the broadphase's tree of moving proxies
        s.radius = sphere ? uniform(0.2f, 2) : 0;
        s.half = {uniform(0.1f, 3), uniform(0.1f, 3), uniform(0.1f, 3)};
        s.layer = i % 4 == 0 ? 1 : 0;
        shapes.push_back(s);
        char at[96];
        // Nine significant digits identify a float exactly, so the loaded scene matches the shapes
        // kept for comparison.
        std::snprintf(at, sizeof at, "[%.9g, %.9g, %.9g]", double(s.centre.x), double(s.centre.y), double(s.centre.z));
        char size[96];
        std::snprintf(size, sizeof size, "[%.9g, %.9g, %.9g]", double(2 * s.half.x), double(2 * s.half.y),
                      double(2 * s.half.z));
        char radius[32];
        std::snprintf(radius, sizeof radius, "%.9g", double(s.radius));
        scene += std::string(i ? "," : "") + R"({"name": ")" + s.name + R"(", "layer": )" + std::to_string(s.layer) +
                 R"(, "position": )" + at + R"(, "components": [)" +
                 (sphere ? std::string(R"({"type": "SphereCollider", "fields": {"radius": )") + radius + "}}"
                         : std::string(R"({"type": "BoxCollider", "fields": {"size": )") + size + "}}") +
                 (moving ? R"(, {"type": "Rigidbody", "fields": {"isKinematic": true}}]})" : "]}");
    }
    buildScene(engine, scene + "]}");
    engine.world().step(0.02f);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        const glm::vec3 origin{uniform(-40, 40), uniform(-8, 8), uniform(-40, 40)};
        const glm::vec3 dir = glm::normalize(glm::vec3{uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1)});
        // Odd rays reach beyond the whole scene, while even ones may stop short of a shape they
        // point at.
        const float reach = r % 2 ? 1000.0f : uniform(5, 40);
        // Cycles through layer 1 only, layer 0 only and all layers; together with the alternating
        // reach this gives six combinations.
        const int mask = r % 3 == 0 ? 1 << 1 : r % 3 == 1 ? 1 : layers::All;
        float best = std::numeric_limits<float>::infinity();
        const Shape* nearest = nullptr;
        for (const Shape& s : shapes) {
            const float t = entry(s, origin, dir);
            // A miss is infinite and best starts infinite, so the last test drops misses as well
            // as farther shapes.
            if (!((mask >> s.layer) & 1) || t > reach || t >= best) continue;
            best = t;
            nearest = &s;
        }
        RaycastHit hit;
        const bool found = engine.physics().raycast(origin, dir, hit, reach, mask);
        SCOPED_TRACE("ray " + std::to_string(r));
        ASSERT_EQ(found, nearest != nullptr);
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(hit.distance, best, 1e-3f) << "nearest: " << nearest->name << ", met: " << hit.gameObject->name();
        // On a tie either collider is right: the one met must begin where the nearest does.
        const Shape& met = shapes[std::size_t(std::stoi(hit.gameObject->name().substr(1)))];
        // The number in the name is the index into shapes: "S17" is shapes[17]. A collider the ray
        // does not really enter gives infinity here and fails.
        EXPECT_NEAR(entry(met, origin, dir), best, 1e-3f);
    }
    // Without this the test could pass with nearly all rays hitting nothing.
    EXPECT_GT(hits, 100) << "the rays meet something often enough to mean something";
}

}  // namespace
}  // namespace hb
