// The animator: states and transitions on parameters, clip tracks and events that call
// operations of the animated object, state behaviours, playing a clip by name, the
// enabled flag, the inverse-kinematics pass, and the load errors of animation data.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/anim/state_behaviour.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Receives animation events, as a door or a toilet seat does.
class AnimEventProbe : public Component {
public:
    int opened = 0;
    int closed = 0;
    int seatCalls = 0;
    // Starts at a value that no clip here sends, so reading 1 later proves that the event's
    // argument arrived.
    int seat = -1;
    void setCabinetOpen() { ++opened; }
    void setCabinetClosed() { ++closed; }
    // Takes the event's "arg" as its parameter, whereas the other operations have none; an event
    // can call either kind.
    void setSeatState(int state) {
        ++seatCalls;
        seat = state;
    }
    // Switches its own object off while the animator is still working through the clip's events,
    // which is what the cutscene test needs.
    void hideSelf() { gameObject().setActive(false); }
    // These names are what the "op" of a clip event refers to. An event naming an operation that
    // no component of the object has is a load error.
    static void reflect(TypeBuilder<AnimEventProbe>& t) {
        t.op("setCabinetOpen", &AnimEventProbe::setCabinetOpen)
            .op("setCabinetClosed", &AnimEventProbe::setCabinetClosed)
            .op("setSeatState", &AnimEventProbe::setSeatState)
            .op("hideSelf", &AnimEventProbe::hideSelf);
    }
};

// Points at the running test's list and owns nothing. The behaviours are created from JSON, so a
// global is their way to reach the fixture; while it is null they record nothing.
std::vector<std::string>* g_hooks = nullptr;

// Writes each hook down as label, colon and event, for example "M:enter A", so that the calls to a
// machine's behaviour and to a state's own can be told apart in one ordered list.
class AnimProbeBehaviour : public StateMachineBehaviour {
public:
    std::string label;
    void note(const std::string& s) {
        if (g_hooks) g_hooks->push_back(label + ":" + s);
    }
    void onStateEnter(Animator&, const AnimatorStateInfo& s, int) override { note("enter " + s.name); }
    void onStateExit(Animator&, const AnimatorStateInfo& s, int) override { note("exit " + s.name); }
    void onStateMachineEnter(Animator&, const std::string& m) override { note("machine-enter " + m); }
    void onStateMachineExit(Animator&, const std::string& m) override { note("machine-exit " + m); }
    static void reflect(TypeBuilder<AnimProbeBehaviour>& t) { t.field("label", &AnimProbeBehaviour::label); }
};

// Like the baby's idle hook: sets parameters of the animator it runs on.
class AnimIdlePicker : public StateMachineBehaviour {
public:
    int pick = 3;
    int entered = 0;  // per animator: each animator plays with its own copy
    void onStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        ++entered;
        // The first entry writes pick itself and each later one a number higher: with pick 2 the
        // animator gets 2, then 3. The number therefore tells how often this copy was entered.
        a.setInteger("idle", pick + entered - 1);
        // Overwrites the parameter's default on entry, so a transition that waits for State to be
        // greater than 0 stays closed until a test raises it.
        a.setInteger("State", 0);
    }
    static void reflect(TypeBuilder<AnimIdlePicker>& t) { t.field("pick", &AnimIdlePicker::pick); }
};

// Swaps its animator's controller from inside its own callback.
std::shared_ptr<AnimatorController> g_swapTo;
class AnimControllerSwapper : public StateMachineBehaviour {
public:
    int swaps = 0;
    void onStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        // Without a prepared controller the behaviour does nothing.
        if (!g_swapTo) return;
        a.controller = g_swapTo;
        a.setBool("Swapped", true);  // binds the new controller while this behaviour runs
        // Writes to this object after the swap, so the animator has to keep the behaviour alive
        // until its callback returns, although the controller it came from is no longer in use.
        ++swaps;
    }
};

// The animator finds this component on its own object through the receiver interface and calls it
// during the inverse-kinematics pass; the goals it sets there are the ones the pass then applies.
class AnimIKProbe : public Component, public AnimatorIKReceiver {
public:
    glm::vec3 target{0};
    float weight = 1;
    bool rotate = false;
    int calls = 0;
    void onAnimatorIK(int) override {
        ++calls;
        // Expects the animator on the same object and uses the result without a check.
        Animator* a = gameObject().getComponent<Animator>();
        a->setIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        a->setIKPosition(AvatarIKGoal::LeftHand, target);
        if (rotate) {
            // The rotation always gets full weight; the weight field governs the position alone.
            a->setIKRotationWeight(AvatarIKGoal::LeftHand, 1);
            a->setIKRotation(AvatarIKGoal::LeftHand, quatFromEuler({0, 0, 45}));
        }
    }
    static void reflect(TypeBuilder<AnimIKProbe>& t) {
        t.field("target", &AnimIKProbe::target)
            .field("weight", &AnimIKProbe::weight)
            .field("rotate", &AnimIKProbe::rotate);
    }
};

// A door: closed until "Open", swings open in 1 s and reports it at the end.
const char* const kDoorScene = R"({"objects": [{"id": "door", "name": "Door", "components": [
  {"type": "AnimEventProbe"},
  {"type": "Animator", "fields": {"controller": {
    "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"},
                   {"name": "Ajar", "type": "Bool"}],
    "states": [
      {"name": "Closed", "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}]}]},
      {"name": "Opening",
       "clip": {"tracks": [{"path": "Leaf", "property": "localRotation",
                            "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 90, 0]}]}],
                "events": [{"time": 1, "op": "setCabinetOpen"}]},
       "transitions": [{"to": "Open", "exitTime": 1}]},
      {"name": "Open", "transitions": [{"to": "Closing", "conditions": [{"parameter": "Close"}]}]},
      {"name": "Closing",
       "clip": {"tracks": [{"path": "Leaf", "property": "localRotation",
                            "keys": [{"t": 0, "v": [0, 90, 0]}, {"t": 1, "v": [0, 0, 0]}]}],
                "events": [{"time": 1, "op": "setCabinetClosed"}]},
       "transitions": [{"to": "Closed", "exitTime": 1}]}]}}}],
  "children": [{"name": "Leaf"}]}]})";

// Gives each test an engine, a shortcut to its world and a list that collects the hooks. The
// engine is declared before the world reference, which is bound to it during construction. The
// list is declared last and so is destroyed first, which is why TearDown clears the global
// pointer: a hook that runs while the engine is going down must not write to a list that is gone.
class AnimAnimatorTest : public ::testing::Test {
protected:
    // Components and state behaviours have separate registries. Both must know these names before
    // a scene is built, since the JSON refers to them as strings.
    void SetUp() override {
        Registry::global().component<AnimEventProbe>("AnimEventProbe");
        Registry::global().component<AnimIKProbe>("AnimIKProbe");
        StateBehaviours::global().add<AnimProbeBehaviour>("AnimProbeBehaviour");
        StateBehaviours::global().add<AnimIdlePicker>("AnimIdlePicker");
        StateBehaviours::global().add<AnimControllerSwapper>("AnimControllerSwapper");
        g_hooks = &hooks;
    }
    void TearDown() override { g_hooks = nullptr; }

    // Returns the first root alone, or null when nothing was built. Tests with more roots call
    // buildScene themselves.
    GameObject* build(const std::string& json) {
        auto roots = test::buildScene(engine, json);
        return roots.empty() ? nullptr : roots[0];
    }
    // Goes to the loader directly so that the errors of a failing build come back to the test; the
    // name given here is the prefix that those messages carry.
    BuildResult tryBuild(const std::string& json) { return engine.sceneLoader().buildText(world, json, "test.json"); }

    Engine engine{test::quietOptions()};
    World& world = engine.world();
    std::vector<std::string> hooks;
};

TEST_F(AnimAnimatorTest, TriggerSwingsTheDoorAndItsEventMarksItOpenOnce) {
    GameObject* door = build(kDoorScene);
    ASSERT_TRUE(door);
    auto* animator = door->getComponent<Animator>();
    auto* probe = door->getComponent<AnimEventProbe>();
    Transform* leaf = door->transform().find("Leaf");
    // No default state is named in the scene, so the animator starts in the first one listed, and
    // without a trigger it stays there.
    engine.runFrames(5);
    EXPECT_TRUE(animator->isInState("Closed"));

    animator->setTrigger("Open");
    engine.runFrames(1);
    EXPECT_TRUE(animator->isInState("Opening"));
    // The trigger's frame entered the state, and these 30 frames are half a second, half of the
    // swing to 90 degrees. One frame turns the leaf by 1.5 degrees, so a tolerance of 1 would
    // notice an extra or missing frame.
    engine.runFrames(30);
    EXPECT_NEAR(leaf->localEulerAngles().y, 45.0f, 1.0f);
    EXPECT_EQ(probe->opened, 0);  // still swinging: the door does not count as open yet

    // 61 frames after entry the clip has passed its 1 s end, where both the event and the
    // transition by exit time are due. The event must still fire although the state is left at the
    // same moment.
    engine.runFrames(31);
    EXPECT_EQ(probe->opened, 1);
    EXPECT_TRUE(animator->isInState("Open"));
    EXPECT_NEAR(leaf->localEulerAngles().y, 90.0f, 1e-3);
    // The door now rests in a state without a clip; the waiting shows that the event does not come
    // again.
    engine.runSeconds(2);
    EXPECT_EQ(probe->opened, 1);

    animator->setTrigger("Close");
    engine.runSeconds(1.2);
    EXPECT_EQ(probe->closed, 1);
    EXPECT_TRUE(animator->isInState("Closed"));
    // An angle just below zero reads as nearly 360, so the smaller of the angle and its distance
    // to 360 is compared.
    EXPECT_NEAR(std::min(leaf->localEulerAngles().y, 360 - leaf->localEulerAngles().y), 0.0f, 1e-3);
}

TEST_F(AnimAnimatorTest, ATriggerStaysSetUntilATransitionUsesIt) {
    GameObject* door = build(kDoorScene);
    auto* animator = door->getComponent<Animator>();
    engine.runFrames(2);
    animator->setTrigger("Open");
    engine.runFrames(1);
    // Asked again mid-swing: nothing uses "Open" now, so it waits, and reopens the door
    // as soon as it is closed again.
    animator->setTrigger("Open");
    // Opening has no transition on "Close", so this one waits too, until the door reaches Open and
    // uses it. After 1.1 s the door is therefore already swinging shut.
    animator->setTrigger("Close");
    engine.runSeconds(1.1);
    EXPECT_TRUE(animator->isInState("Closing"));
    // The swing shut ends within this time, and the "Open" that was kept then leads straight from
    // Closed back to Opening.
    engine.runSeconds(1.1);
    EXPECT_TRUE(animator->isInState("Opening"));
    animator->resetTrigger("Close");
}

TEST_F(AnimAnimatorTest, LoopingClipFiresItsEventOnceEachLoopWithItsArgument) {
    GameObject* seat = build(R"({"objects": [{"name": "Seat", "components": [
      {"type": "AnimEventProbe"},
      {"type": "Animator", "fields": {"controller": {"states": [{"name": "Wobble",
        "clip": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "op": "setSeatState", "arg": 1}]}}]}}}]}]})");
    auto* probe = seat->getComponent<AnimEventProbe>();
    // Two seconds hold four loops of half a second, with the event due at 0.25, 0.75, 1.25 and
    // 1.75 s.
    engine.runFrames(121);  // entered at the first frame, then two seconds
    EXPECT_EQ(probe->seatCalls, 4);
    EXPECT_EQ(probe->seat, 1);
}

TEST_F(AnimAnimatorTest, TracksMoveScaleSwitchAndTintTheObjectAndItsChildren) {
    // The material is added under a name, so that the renderer uses a shared asset and the test
    // can see whether the tint changes it.
    auto shared = std::make_shared<Material>();
    shared->name = "LampShade";
    engine.assets().add("LampShade", shared);
    // The first colour key has three numbers and the second has four, so both forms have to be
    // read.
    GameObject* lamp = build(R"({"objects": [{"name": "Lamp", "components": [
      {"type": "Animator", "fields": {"controller": {"states": [{"name": "Glow", "clip": {"length": 1, "tracks": [
        {"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 2, 0]}]},
        {"property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [3, 3, 3]}]},
        {"path": "Bulb", "property": "active", "keys": [{"t": 0, "v": false}, {"t": 0.5, "v": true}]},
        {"path": "Bulb", "property": "materialColor", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [1, 0.5, 0, 1]}]}]}}]}}}],
      "children": [{"name": "Bulb", "components": [{"type": "MeshRenderer", "fields": {"materials": ["LampShade"]}}]}]}]})");
    ASSERT_TRUE(lamp);
    GameObject& bulb = lamp->transform().find("Bulb")->gameObject();
    // One frame enters the state and 15 more are a quarter of the clip: height 2 * 0.25 = 0.5,
    // scale 1 + 2 * 0.25 = 1.5, red 0.25 and green 0.5 * 0.25 = 0.125.
    engine.runFrames(16);  // 0.25 s into the clip
    EXPECT_NEAR(lamp->transform().localPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(lamp->transform().localScale().x, 1.5f, 0.04f);
    // A track of true and false values does not blend: it holds false until the key at 0.5 s.
    EXPECT_FALSE(bulb.activeSelf());
    // The bulb is switched off at this point, yet its colour track has been applied.
    const glm::vec4 quarter = bulb.getComponent<Renderer>()->sharedMaterial()->color;
    EXPECT_NEAR(quarter.r, 0.25f, 0.02f);
    EXPECT_NEAR(quarter.g, 0.125f, 0.02f);
    // At 45 frames, or 0.75 s, the clip is past the key that switches the bulb on.
    engine.runFrames(30);
    EXPECT_TRUE(bulb.activeSelf());
    engine.runSeconds(1);
    EXPECT_NEAR(lamp->transform().localPosition().y, 2.0f, 1e-4);  // held at the end
    // The renderer got its own copy; the shared asset is untouched.
    EXPECT_NE(bulb.getComponent<Renderer>()->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, glm::vec4(1));
}

TEST_F(AnimAnimatorTest, StateAndStateMachineHooksRunInOrder) {
    // A and B belong to the machine Idles, which has a behaviour of its own, and C lies outside
    // it. The three triggers below thus cover a move inside the machine, one out of it and one
    // back in.
    GameObject* o = build(R"({"objects": [{"name": "Baby", "components": [
      {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": "Next", "type": "Trigger"}],
        "machines": [{"name": "Idles", "behaviours": [{"type": "AnimProbeBehaviour", "fields": {"label": "M"}}]}],
        "states": [
          {"name": "A", "machine": "Idles", "behaviours": [{"type": "AnimProbeBehaviour", "fields": {"label": "A"}}],
           "transitions": [{"to": "B", "conditions": [{"parameter": "Next"}]}]},
          {"name": "B", "machine": "Idles", "behaviours": [{"type": "AnimProbeBehaviour", "fields": {"label": "B"}}],
           "transitions": [{"to": "C", "conditions": [{"parameter": "Next"}]}]},
          {"name": "C", "behaviours": [{"type": "AnimProbeBehaviour", "fields": {"label": "C"}}],
           "transitions": [{"to": "Idles", "conditions": [{"parameter": "Next"}]}]}]}}}]}]})");
    auto* animator = o->getComponent<Animator>();
    engine.runFrames(3);
    // std::exchange empties the list as it reads it, so each check sees just the hooks since the
    // one before. Entry runs from the outside in: the machine first, then the state's own
    // behaviour, then the machine's behaviour for that state.
    EXPECT_EQ(std::exchange(hooks, {}), (std::vector<std::string>{"M:machine-enter Idles", "A:enter A", "M:enter A"}));
    animator->setTrigger("Next");
    engine.runFrames(1);
    // Both states lie in the same machine, so it is neither left nor entered, but its behaviour
    // still hears of each state change after the state's own.
    EXPECT_EQ(std::exchange(hooks, {}), (std::vector<std::string>{"A:exit A", "M:exit A", "B:enter B", "M:enter B"}));
    animator->setTrigger("Next");
    engine.runFrames(1);
    // On the way out the state ends before its machine does, and C, which has no machine, brings
    // no calls from M.
    EXPECT_EQ(std::exchange(hooks, {}),
              (std::vector<std::string>{"B:exit B", "M:exit B", "M:machine-exit Idles", "C:enter C"}));
    animator->setTrigger("Next");  // into the machine: its default state
    engine.runFrames(1);
    EXPECT_EQ(std::exchange(hooks, {}),
              (std::vector<std::string>{"C:exit C", "M:machine-enter Idles", "A:enter A", "M:enter A"}));
}

TEST_F(AnimAnimatorTest, BehavioursFromAControllerAssetAreCopiedPerAnimator) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "anim");
    // The controller is a file here, not inline JSON, so that two animators can name the same
    // asset.
    std::ofstream(dir.path() / "anim" / "Baby.controller.json") << R"({
      "parameters": [{"name": "idle", "type": "Int"}, {"name": "State", "type": "Int", "default": 5},
                     {"name": "Lying", "type": "Trigger"}],
      "states": [{"name": "Idle", "clip": "BabyIdle", "behaviours": [{"type": "AnimIdlePicker", "fields": {"pick": 2}}],
                  "transitions": [{"to": "Lie", "conditions": [{"parameter": "Lying"}]}]},
                 {"name": "Lie", "transitions": [{"to": "Idle", "conditions": [{"parameter": "State", "mode": "Greater", "threshold": 0}]}]}]})";
    std::ofstream(dir.path() / "anim" / "BabyIdle.clip.json") << R"({"length": 2, "loop": true})";
    EngineOptions options = test::quietOptions();
    // The content folder is an engine option, so this test needs a second engine in place of the
    // fixture's.
    options.contentDir = dir.path();
    Engine local(options);
    auto roots = test::buildScene(local, R"({"objects": [
      {"name": "Baby1", "components": [{"type": "Animator", "fields": {"controller": "Baby"}}]},
      {"name": "Baby2", "components": [{"type": "Animator", "fields": {"controller": "Baby"}}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    auto* a1 = roots[0]->getComponent<Animator>();
    auto* a2 = roots[1]->getComponent<Animator>();
    EXPECT_EQ(a1->controller, a2->controller);  // one asset
    // Read before any frame has run: the default is there already, and entering Idle then replaces
    // it with 0.
    EXPECT_EQ(a1->getInteger("State"), 5);
    local.runFrames(1);
    EXPECT_EQ(a1->getInteger("idle"), 2);
    EXPECT_EQ(a1->getInteger("State"), 0);
    a1->setTrigger("Lying");
    local.runFrames(3);  // to Lie and, with State 0 not Greater than 0, it stays
    EXPECT_TRUE(a1->isInState("Lie"));
    EXPECT_TRUE(a2->isInState("Idle"));
    // Meets the condition "greater than 0" and leads back to Idle, whose behaviour sets State to 0
    // again.
    a1->setInteger("State", 1);
    local.runFrames(1);
    EXPECT_TRUE(a1->isInState("Idle"));
    // The second entry of this copy gives 2 + 2 - 1 = 3. A behaviour shared by both animators
    // would have counted the other one's entry as well.
    EXPECT_EQ(a1->getInteger("idle"), 3);  // its copy counts its own entries
    EXPECT_EQ(a2->getInteger("idle"), 2);
}

TEST_F(AnimAnimatorTest, ABehaviourMaySwapTheControllerItRunsIn) {
    auto next = std::make_shared<AnimatorController>();
    std::vector<std::string> errors;
    // Reads the controller outside a scene; the environment supplies the assets and the world that
    // the reader takes along with the JSON.
    readController(
        Json::parse(R"({"parameters": [{"name": "Swapped", "type": "Bool"}], "states": [{"name": "After"}]})"), *next,
        ControllerReadEnv{&engine.assets(), &world}, errors);
    ASSERT_TRUE(errors.empty());
    // Kept in a global because the behaviour is made from JSON and cannot be handed a pointer.
    g_swapTo = next;
    GameObject* o = build(R"({"objects": [{"name": "Rig", "components": [{"type": "Animator", "fields": {"controller": {
      "states": [{"name": "Before", "behaviours": [{"type": "AnimControllerSwapper"}]}]}}}]}]})");
    engine.runFrames(3);
    // Drops the global's hold on the controller and turns the swapper off for later tests.
    g_swapTo.reset();
    auto* animator = o->getComponent<Animator>();
    EXPECT_EQ(animator->controller, next);
    EXPECT_TRUE(animator->isInState("After"));
    // Only the new controller has this parameter, so a true value shows that the call made inside
    // the callback had already reached the new one.
    EXPECT_TRUE(animator->getBool("Swapped"));
}

TEST_F(AnimAnimatorTest, PlayingAClipByNameAtASpeed) {
    // This animator has a list of clips and no controller, so there is no state that could start
    // by itself.
    GameObject* sw = build(R"({"objects": [{"name": "testSwitch", "components": [
      {"type": "AnimEventProbe"},
      {"type": "Animator", "fields": {"clips": [{"name": "SwitchTop|PushButton", "length": 1,
        "tracks": [{"property": "localPosition", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, -0.1, 0]},
                                                          {"t": 1, "v": [0, 0, 0]}]}],
        "events": [{"time": 1, "op": "setCabinetOpen"}]}]}}]}]})");
    auto* animator = sw->getComponent<Animator>();
    auto* probe = sw->getComponent<AnimEventProbe>();
    engine.runFrames(10);
    EXPECT_EQ(probe->opened, 0);  // nothing plays until asked
    EXPECT_TRUE(animator->play("SwitchTop|PushButton", 1.5f));
    engine.runFrames(1 + 20);  // a third of a second at 1.5 times the speed: half the clip
    EXPECT_NEAR(sw->transform().localPosition().y, -0.1f, 0.01f);
    // 41 frames at 1.5 times the speed are about 1.025 s of the clip, just past its end, where the
    // event lies.
    engine.runFrames(21);
    EXPECT_EQ(probe->opened, 1);
    // An unknown name is reported through the return value and the log.
    EXPECT_FALSE(animator->play("NoSuchClip"));
    EXPECT_TRUE(engine.log().contains("play: no state or clip named \"NoSuchClip\""));
}

TEST_F(AnimAnimatorTest, ReEnablingStartsOverUnlessTheStateIsKept) {
    for (bool keep : {false, true}) {
        GameObject* door = build(kDoorScene);
        auto* animator = door->getComponent<Animator>();
        animator->keepAnimatorStateOnDisable = keep;
        // No transition uses "Ajar", so it serves purely as a mark that shows whether the
        // parameters were reset.
        animator->setBool("Ajar", true);
        animator->setTrigger("Open");
        engine.runSeconds(1.2);
        ASSERT_TRUE(animator->isInState("Open"));
        animator->setEnabled(false);
        engine.runSeconds(1);  // a disabled animator holds
        EXPECT_TRUE(animator->isInState("Open"));
        animator->setEnabled(true);
        // One frame is enough to tell the two apart: an animator that starts over is back in its
        // first state, Closed.
        engine.runFrames(1);
        EXPECT_EQ(animator->isInState("Open"), keep) << keep;
        EXPECT_EQ(animator->getBool("Ajar"), keep) << keep;
        world.destroy(*door);
        engine.runFrames(1);
    }
}

TEST_F(AnimAnimatorTest, ParametersItDoesNotHaveAreWarnedAboutAndIgnored) {
    GameObject* door = build(kDoorScene);
    auto* animator = door->getComponent<Animator>();
    animator->setInteger("Missing", 3);
    EXPECT_TRUE(engine.log().contains("setInteger: parameter \"Missing\" does not exist"));
    // The parameter exists but has another type. Had the value been accepted, the door would leave
    // Closed within the frames below.
    animator->setBool("Open", true);
    EXPECT_TRUE(engine.log().contains("parameter \"Open\" is a Trigger, not a Bool"));
    engine.runFrames(3);
    EXPECT_TRUE(animator->isInState("Closed"));
    EXPECT_EQ(animator->getInteger("Missing"), 0);
}

TEST_F(AnimAnimatorTest, AnEventThatHidesItsOwnObjectEndsTheUpdate) {
    // Both events lie at the same time and run in the order listed. The first hides the object, so
    // the second must not run any more.
    GameObject* cut = build(R"({"objects": [{"name": "CutScene", "components": [
      {"type": "AnimEventProbe"},
      {"type": "Animator", "fields": {"controller": {"states": [{"name": "Play", "clip": {"length": 0.5,
        "events": [{"time": 0.5, "op": "hideSelf"}, {"time": 0.5, "op": "setCabinetOpen"}]}}]}}}]}]})");
    engine.runSeconds(1);
    EXPECT_FALSE(cut->activeSelf());
    EXPECT_EQ(cut->getComponent<AnimEventProbe>()->opened, 0);
    // Shown again, the cutscene plays from the start.
    cut->setActive(true);
    // 0.3 s is less than the clip's half second, so the object is still visible. The next 0.3 s
    // pass the end and hide it again, which shows that the clip restarted from 0.
    engine.runSeconds(0.3);
    EXPECT_TRUE(cut->activeSelf());
    engine.runSeconds(0.3);
    EXPECT_FALSE(cut->activeSelf());
}

TEST_F(AnimAnimatorTest, BadAnimationDataIsALoadErrorNamingTheClipOrController) {
    // Pairs the controller JSON with a part of the message that is expected for it.
    struct Case {
        const char* controller;
        const char* expected;
    };
    // Each row has one defect, with the rest of it valid. The scene around it has the probe, so
    // the event at 2 s names an operation that exists and fails for its time alone.
    const Case cases[] = {
        {R"({"states": [{"name": "Opening", "clip": {"length": 1, "events": [{"time": 1, "op": "setCabinetOpned"}]}}]})",
         R"(clip "Opening": the event at 1 s calls "setCabinetOpned", which no component of this object has)"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Ajar"}]}]}]})",
         R"(no parameter named "Ajar")"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}]}]})",
         R"(no state or state machine named "Nowhere")"},
        {R"({"parameters": [{"name": "State", "type": "Int"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "State"}]}]}]})",
         R"(a condition on "State" needs a "mode")"},
        {R"({"parameters": [{"name": "Open", "type": "Trigger"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Open", "mode": "Greater", "threshold": 1}]}]}]})",
         R"(mode does not fit the parameter "Open")"},
        {R"({"states": [{"name": "A", "behaviours": [{"type": "NoSuchHook"}]}]})",
         R"(unknown state behaviour type "NoSuchHook")"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localScale",
             "keys": [{"t": 1, "v": [1, 1, 1]}, {"t": 0.5, "v": [2, 2, 2]}]}]}}]})",
         "keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localScale", "keys": [{"t": 0, "v": [1, 1]}]}]}}]})",
         "a value of the wrong shape"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "op": "setCabinetOpen"}]}}]})",
         "lies past the end of the clip"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "defaultState: expected the name of a state"},
        {R"({"states": []})", "states: expected a list of at least one state"},
    };
    for (const Case& c : cases) {
        // Puts the controller's JSON in as the field's value; the closing text then ends the
        // fields, the component, the object and the scene.
        const std::string scene =
            std::string(R"({"objects": [{"name": "Door", "components": [{"type": "AnimEventProbe"},
          {"type": "Animator", "fields": {"controller": )") +
            c.controller + "}}]}]}";
        BuildResult r = tryBuild(scene);
        EXPECT_FALSE(r.ok) << c.expected;
        bool found = false;
        // The message must begin with the file and the object and contain the expected part. Other
        // errors may stand beside it in the list.
        for (const auto& e : r.errors)
            found = found || (e.find("test.json: Door") == 0 && e.find(c.expected) != std::string::npos);
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in:\n" << ::testing::PrintToString(r.errors);
        // The loader has to take back the objects it had already made, so the next case starts
        // from an empty world as well.
        EXPECT_EQ(world.objectCount(), 0u);  // nothing of a faulty build is left
    }
}

TEST_F(AnimAnimatorTest, AClipFileWhoseEventHasNoReceiverFailsTheSceneNamingTheClip) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "anim");
    std::ofstream(dir.path() / "anim" / "ToiletSeat.clip.json")
        << R"({"length": 0.5, "events": [{"time": 0.5, "op": "setSeatState", "arg": 1}]})";
    std::ofstream(dir.path() / "anim" / "Broken.clip.json") << R"({"length": "long"})";
    EngineOptions options = test::quietOptions();
    options.contentDir = dir.path();
    Engine local(options);
    // The toilet has no component with setSeatState, so the clip file itself is valid and the
    // error arises when it meets this object.
    const char* scene = R"({"objects": [{"name": "Toilet", "components": [
      {"type": "Animator", "fields": {"clips": ["ToiletSeat"]}}]}]})";
    BuildResult r = local.sceneLoader().buildText(local.world(), scene, "toilet.json", false);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("toilet.json: Toilet"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("clip \"ToiletSeat\""), std::string::npos) << r.errors[0];

    // One clip has a length of the wrong type and the other has no file. Both are reported, in
    // list order, so loading does not stop at the first error.
    r = local.sceneLoader().buildText(local.world(), R"({"objects": [{"name": "T", "components": [
      {"type": "Animator", "fields": {"clips": ["Broken", "Absent"]}}]}]})",
                                      "t.json", false);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors[0].find("clip \"Broken\": length"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[1].find("clip \"Absent\": no file"), std::string::npos) << r.errors[1];
}

// An arm: shoulder at (0,1,0), elbow and hand 1 m apart along +X.
const char* const kArmScene = R"({"objects": [{"id": "body", "name": "Body", "components": [
    {"type": "Animator", "fields": {"ikChains": [{"goal": "LeftHand", "upper": "@shoulder", "middle": "@elbow", "end": "@hand"}]}},
    {"type": "AnimIKProbe", "fields": {"target": [1, 1, 1]}}],
  "children": [{"id": "shoulder", "name": "Shoulder", "position": [0, 1, 0], "children": [
    {"id": "elbow", "name": "Elbow", "position": [1, 0, 0], "children": [
      {"id": "hand", "name": "Hand", "position": [1, 0, 0]}]}]}]}]})";

TEST_F(AnimAnimatorTest, IKPassMovesTheHandChainToItsGoalKeepingBoneLengths) {
    struct Case {
        glm::vec3 target;
        float weight;
        glm::vec3 expectedHand;
    };
    // The arm reaches 2 m from the shoulder and the hand rests at (2, 1, 0). A target at (6, 1, 0)
    // is 6 m away, so the hand stops at full stretch. With half weight the goal is the midpoint
    // between the resting hand and the target: between (2, 1, 0) and (0, 1, 2) that is (1, 1, 1).
    const Case cases[] = {
        {{1, 1, 1}, 1, {1, 1, 1}},                                // reachable: exactly there
        {{1, 2, 0}, 1, {1, 2, 0}},    {{6, 1, 0}, 1, {2, 1, 0}},  // beyond reach: stretched towards it
        {{0, 1, 2}, 0.5f, {1, 1, 1}},                             // half weight: half way
        {{1, 1, 1}, 0, {2, 1, 0}},                                // no weight: untouched
    };
    for (const Case& c : cases) {
        GameObject* body = build(kArmScene);
        ASSERT_TRUE(body);
        auto* probe = body->getComponent<AnimIKProbe>();
        probe->target = c.target;
        probe->weight = c.weight;
        // A single frame runs one pass, which the call count below confirms.
        engine.runFrames(1);
        const Transform& shoulder = *body->transform().find("Shoulder");
        const Transform& elbow = *body->transform().find("Shoulder/Elbow");
        const Transform& hand = *body->transform().find("Shoulder/Elbow/Hand");
        const glm::vec3 h = hand.position();
        EXPECT_NEAR(glm::length(h - c.expectedHand), 0.0f, 2e-3)
            << "target " << c.target.x << "," << c.target.y << "," << c.target.z << " weight " << c.weight;
        // The joints may only turn. An arm that met its goal by moving the bones apart would fail
        // these two checks.
        EXPECT_NEAR(glm::length(elbow.position() - shoulder.position()), 1.0f, 1e-4);
        EXPECT_NEAR(glm::length(h - elbow.position()), 1.0f, 1e-4);
        EXPECT_EQ(probe->calls, 1);
        world.destroy(*body);
        engine.runFrames(1);
    }
}

TEST_F(AnimAnimatorTest, IKRotationGoalTurnsTheHandAndADisabledAnimatorRunsNoPass) {
    GameObject* body = build(kArmScene);
    auto* probe = body->getComponent<AnimIKProbe>();
    probe->rotate = true;
    engine.runFrames(1);
    const Transform& hand = *body->transform().find("Shoulder/Elbow/Hand");
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(hand.rotation(), quatFromEuler({0, 0, 45}))), 1.0f, 1e-4);

    body->getComponent<Animator>()->setEnabled(false);
    // The new target is exactly 2 m above the shoulder and so within reach; any pass that still
    // ran would move the hand there.
    probe->target = {0, 3, 0};
    const glm::vec3 before = hand.position();
    engine.runFrames(5);
    EXPECT_EQ(probe->calls, 1);
    // Compared without a tolerance, because without a pass nothing should write to the arm at all.
    EXPECT_EQ(hand.position(), before);
}

}  // namespace
}  // namespace hb
