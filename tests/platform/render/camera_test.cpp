// Cameras (the main camera, rays and points through the view), the render settings,
// particle systems and the camera effects, as scene data and game code use them.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Compares one axis at a time, so a failure tells which component is off and by how much.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RenderCameraTest : public ::testing::Test {
protected:
    // Returns the first root of the scene, or null when nothing was built. Tests that need several
    // roots call buildScene themselves.
    GameObject* build(const std::string& json) {
        auto roots = test::buildScene(engine, json);
        return roots.empty() ? nullptr : roots[0];
    }
    Engine engine{test::quietOptions()};
    // Has to stay below engine: members are initialised in the order they are declared, and this
    // reference is taken from the engine.
    World& world = engine.world();
};

TEST_F(RenderCameraTest, TheMainCameraIsTheFirstEnabledActiveOneTaggedMainCamera) {
    // The first three cameras each miss one condition: Overlay has no tag, Off is disabled and
    // Hidden is inactive. That leaves Player ahead of Second.
    auto roots = test::buildScene(engine, R"({"objects": [
      {"name": "Overlay", "components": [{"type": "Camera"}]},
      {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
      {"name": "Hidden", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Player", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    ASSERT_EQ(roots.size(), 5u);
    ASSERT_TRUE(Camera::main(world));
    EXPECT_EQ(Camera::main(world)->gameObject().name(), "Player");
    // Hidden stands before Player in the scene but doesn't take over, because the order is that of
    // waking and not that of the data.
    roots[2]->setActive(true);  // awakes only now: after the others
    EXPECT_EQ(Camera::main(world)->gameObject().name(), "Player");
    roots[3]->setActive(false);
    EXPECT_EQ(Camera::main(world)->gameObject().name(), "Second");
    world.destroy(*roots[4]);
    engine.runFrames(1);
    // With Player inactive and Second destroyed, Hidden is the one that still qualifies, even
    // though it woke last.
    EXPECT_EQ(Camera::main(world)->gameObject().name(), "Hidden");
    roots[2]->setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    // The list leaves out disabled and inactive cameras but doesn't ask for the tag, so a camera
    // can be listed while main() returns null.
    EXPECT_EQ(engine.render().allCameras().size(), 1u);  // the untagged overlay
}

TEST_F(RenderCameraTest, TheViewRayGoesThroughTheCentreAlongTheCameraForward) {
    GameObject* cam = build(R"({"objects": [{"name": "Eye", "tag": "MainCamera", "position": [1, 2, 3],
      "rotation": [0, 90, 0], "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.5}}]}]})");
    const Camera& c = *cam->getComponent<Camera>();
    // Viewport coordinates run from 0 to 1 across the camera's own picture, so 0.5, 0.5 is its
    // middle whatever the size in pixels.
    const Ray centre = c.viewportPointToRay({0.5f, 0.5f, 0});
    expectNear(centre.direction, {1, 0, 0});  // turned 90° about Y: looking along +X
    expectNear(centre.origin, {1.5f, 2, 3});  // on the near plane
    // Distance counts from the ray's origin, not from the eye: 1 for the camera, 0.5 to the near
    // plane and 2 along the ray give x = 3.5.
    expectNear(centre.getPoint(2), {3.5f, 2, 3});
    // The top edge of the view is half the field of view above the centre line.
    const Ray top = c.viewportPointToRay({0.5f, 1, 0});
    // The field of view is the full vertical angle, so 60 degrees leave 30 above the centre. The
    // dot product is a cosine only because both directions have length 1.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), 30.0f, 1e-3);
    // The angle alone would be the same for the bottom edge, so the sign shows that y = 1 is the
    // top.
    EXPECT_GT(top.direction.y, 0);
    // The screen centre gives the same ray.
    const Ray screen = c.screenPointToRay({c.pixelWidth() / 2, c.pixelHeight() / 2, 0});
    expectNear(screen.direction, centre.direction);
}

TEST_F(RenderCameraTest, ScreenAndWorldPointsRoundTrip) {
    // The camera is turned about two axes and fills half the screen, so a mix-up of axes or a
    // forgotten viewport offset would show in the results.
    GameObject* cam = build(R"({"objects": [{"name": "Eye", "position": [0, 1, -5], "rotation": [10, 20, 0],
      "components": [{"type": "Camera", "fields": {"fieldOfView": 70, "rect": [0.5, 0, 0.5, 1]}}]}]})");
    const Camera& c = *cam->getComponent<Camera>();
    const glm::vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-2, 0.5f, 1}};
    for (const glm::vec3& p : points) {
        // The z of a screen point is its depth in front of the camera. The way back needs it,
        // since x and y alone fix only a ray.
        const glm::vec3 s = c.worldToScreenPoint(p);
        EXPECT_GT(s.z, 0);  // in front
        expectNear(c.screenToWorldPoint(s), p, 1e-3f);
        // The drawing backend's matrices agree with the point mapping.
        const glm::vec4 clip = c.projectionMatrix() * c.worldToCameraMatrix() * glm::vec4(p, 1);
        const glm::vec3 v = c.worldToViewportPoint(p);
        // Dividing by w gives -1 to 1 across the view, and halving and adding 0.5 turns that into
        // the viewport's 0 to 1.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4);
    }
    // The camera covers the right half of the screen.
    const glm::vec3 centre = c.viewportToScreenPoint({0.5f, 0.5f, 1});
    // A camera 100 pixels wide would cover x from 100 to 200 here, with its centre at 150, which
    // is 1.5 times its width.
    EXPECT_NEAR(centre.x, c.pixelWidth() * 1.5f, 1e-3);
}

TEST_F(RenderCameraTest, OrthographicCameraMapsTheScreenCornerToItsHalfSizes) {
    // As an icon holder placed against the main camera does: scale by the orthographic
    // size, x from the screen's bottom-left corner.
    GameObject* cam = build(R"({"objects": [{"name": "UICam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]}]})");
    const Camera& c = *Camera::main(world);
    ASSERT_EQ(&c.gameObject(), cam);
    // The orthographic size is half the height of the view, and the half width is that times the
    // aspect. Depth 0 lies in the plane of the camera itself, so z stays at -10.
    const glm::vec3 corner = c.screenToWorldPoint({0, 0, 0});
    expectNear(corner, {-5 * c.aspect(), -5, -10});
    const Ray ray = c.screenPointToRay({c.pixelWidth(), c.pixelHeight(), 0});
    expectNear(ray.direction, {0, 0, 1});
    // A ray starts on the near plane, unlike the point of depth 0 above, so its z is larger by the
    // near distance.
    expectNear(ray.origin, {5 * c.aspect(), 5, -10 + c.nearClipPlane});
}

TEST_F(RenderCameraTest, DataSetsLightsFogAndCameraEffects) {
    GameObject* o = build(R"({"objects": [{"name": "Cam", "components": [
      {"type": "Camera", "fields": {"depthTextureMode": "Depth"}},
      {"type": "FullScreenPass", "fields": {"material": {"shader": "Fog", "colors": {"_FogColor": [0.2, 0.2, 0.2]}}}},
      {"type": "ScreenDistortion", "enabled": false, "fields": {"chromaticShift": 0.02}},
      {"type": "Light", "fields": {"type": "Spot", "color": [1, 0, 0, 1], "intensity": 2, "range": 4}}]}]})");
    ASSERT_TRUE(o);
    auto* camera = o->getComponent<Camera>();
    EXPECT_TRUE(hasFlag(camera->depthTextureMode, DepthTextureMode::Depth));
    // The modes are bit flags, so a further one is added with |= and the test for it goes through
    // hasFlag() instead of ==.
    camera->depthTextureMode |= DepthTextureMode::DepthNormals;
    EXPECT_TRUE(hasFlag(camera->depthTextureMode, DepthTextureMode::DepthNormals));
    EXPECT_EQ(o->getComponent<FullScreenPass>()->material->getColor("_FogColor"), glm::vec4(0.2f, 0.2f, 0.2f, 1));
    auto* glitch = o->getComponent<ScreenDistortion>();
    // A component switched off in the data is still created with its fields filled in, so game
    // code can turn it on later.
    EXPECT_FALSE(glitch->enabled());
    EXPECT_FLOAT_EQ(glitch->chromaticShift, 0.02f);
    glitch->setEnabled(true);
    EXPECT_TRUE(glitch->isActiveAndEnabled());
    const Light& light = *o->getComponent<Light>();
    EXPECT_EQ(light.type, LightType::Spot);
    EXPECT_FLOAT_EQ(light.intensity, 2);
    EXPECT_FLOAT_EQ(light.range, 4);

    // This is a reference to the renderer's own settings. Held by value, the changes below would
    // be lost, and the last line of the test would not see them.
    RenderSettings& fog = engine.render().settings();
    EXPECT_FALSE(fog.fog);
    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = 2;
    fog.fogEndDistance = 20;
    EXPECT_EQ(engine.render().settings().fogMode, FogMode::Linear);
}

TEST_F(RenderCameraTest, ParticleSystemsPlayWhenShownAndStopWhenHidden) {
    // Emission lasts 1 second and a particle lives 0.5, so the last ones are gone 1.5 seconds
    // after the start. Trail opts out of starting by itself.
    GameObject* bats = build(R"({"objects": [{"name": "BatParticles", "active": false, "components": [
      {"type": "ParticleSystem", "fields": {"looping": false, "duration": 1, "startLifetime": 0.5}}],
      "children": [{"name": "Trail", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]}]}]})");
    auto* ps = bats->getComponent<ParticleSystem>();
    auto* trail = bats->transform().find("Trail")->gameObject().getComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    bats->setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(trail->isPlaying());
    // At 1.2 seconds emission is over, but particles born near the end live on, so playing and
    // emitting have to differ here.
    engine.runSeconds(1.2);
    EXPECT_TRUE(ps->isPlaying());  // its last particles still live
    EXPECT_FALSE(ps->isEmitting());
    // This makes 1.7 seconds in total, past the 1.5 at which the last particle dies.
    engine.runSeconds(0.5);
    EXPECT_TRUE(ps->isStopped());  // duration and lifetime over

    // Called without an argument, play() reaches the child systems too, and it starts Trail
    // although that one has playOnAwake off.
    ps->play();  // with the children
    EXPECT_TRUE(trail->isPlaying());
    engine.runSeconds(0.5);
    // The false limits the call to this system and leaves Trail alone.
    ps->pause(false);
    const float at = ps->time();
    engine.runSeconds(1);
    EXPECT_FLOAT_EQ(ps->time(), at);
    ps->play(false);  // resumes where it was
    // A restart would have set the time back to 0, so an unchanged value shows that play()
    // continues after a pause.
    EXPECT_FLOAT_EQ(ps->time(), at);
    // Hiding the parent stops the system on its child as well, and the state is stopped, not
    // paused.
    bats->setActive(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(trail->isStopped());
}

}  // namespace
}  // namespace hb
