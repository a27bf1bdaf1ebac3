// The baby: the ragdoll switch on real bodies and joints, the look-at turners, the IK
// targets, the idle-picking state hooks and the state hook that gives the baby its voice.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/touch_button.h"
#include "staging/baby_behaviours.h"
#include "staging/ragdoll_switch.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// A baby lying on the floor: its own body and capsule, an animator, and a rig of three
// bones joined by cone twists (pelvis, spine, head), each with a small body.
std::string baby(int bones = 3) {
    // The bones are built as siblings under Rig, not nested in one another, so once they are limp
    // only the joints hold them together. Each id is what an "@" reference elsewhere in the text
    // names.
    std::string rig;
    const char* names[] = {"Pelvis", "Spine", "Head"};
    for (int i = 0; i < bones; ++i) {
        if (i) rig += ",";
        rig += R"({"id": ")" + std::string(names[i]) + R"(", "name": ")" + names[i] + R"(", "position": [0, 0, )" +
               std::to_string(0.2 * i) +
               R"(], "components": [{"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "Rigidbody"})";
        // The first bone has no joint; each later one is tied to the bone before it. For i = 2,
        // Head lies at z 0.4 and connects to "@Spine" at z 0.2, and the anchor at -0.1 puts the
        // joint halfway between them.
        if (i)
            rig += R"(, {"type": "ConeTwistJoint", "fields": {"connectedBody": "@)" + std::string(names[i - 1]) +
                   R"(", "anchor": [0, 0, -0.1], "axis": [0, 0, 1], "swingSpan1": 40, "swingSpan2": 40}})";
        rig += "]}";
    }
    // The parameters "Idle" and "idle" differ only in case: the first is the trigger that leads to
    // Held, the second an integer that the tests read back. Both states are reached from any state
    // by trigger, so switching works whatever state the animator is in.
    return R"({"name": "Grab1", "id": "grab1", "components": [{"type": "RectTransform"}, {"type": "TouchButton", "fields": {"buttonName": "Gamepad Interact"}}]},
      {"name": "Baby", "tag": "baby", "position": [0, 0.3, 2], "components": [
        {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.6, "direction": 2}},
        {"type": "Rigidbody"},
        {"type": "Animator", "fields": {"keepAnimatorStateOnDisable": true, "controller": {
            "parameters": [{"name": "Idle", "type": "Trigger"}, {"name": "Lying", "type": "Trigger"},
                           {"name": "idle", "type": "Int"}, {"name": "State", "type": "Int"}],
            "defaultState": "Lying",
            "states": [{"name": "Lying"}, {"name": "Held", "behaviours": [{"type": "stateMachine"}]}],
            "anyState": [{"to": "Held", "conditions": [{"parameter": "Idle"}]}, {"to": "Lying", "conditions": [{"parameter": "Lying"}]}]}}},
        {"type": "ragdollSwitch", "fields": {"mainCollider": "@Baby", "thisGuyRig": "@rig", "thisGuyAnimator": "@Baby", "grab1": "@grab1"}}],
      "id": "Baby",
      "children": [{"id": "rig", "name": "Rig", "children": [)" +
           rig + "]}]}";
}

class BabyTest : public InteractionFixture {
protected:
    // Looks the component up anew on each call and dereferences it unchecked, so buildRoom must
    // have run with a baby in it.
    ragdollSwitch& ragdoll() { return *object("Baby").getComponent<ragdollSwitch>(); }
    bool kinematic(const char* path) { return object(path).getComponent<Rigidbody>()->isKinematic(); }
};

TEST_F(BabyTest, StartsAnimatedAndGoesLimpWhenPickedUp) {
    buildRoom(baby(), false);
    ragdollSwitch& r = ragdoll();
    // Building the room is enough to register the switch, both as its own Instance and as the
    // registered RagdollControl; no mode call is needed first.
    EXPECT_EQ(ragdollSwitch::Instance.get(), &r);
    EXPECT_EQ(RagdollControl::registered.get(), &r);
    // Three, although the baby has four bodies: the one on the Baby object itself is not counted
    // as a bone. The check is fatal because the rest of the test relies on this rig.
    ASSERT_EQ(r.ragDollRigidBodies.size(), 3u);
    // The height and radius match the capsule described in baby(), 0.6 and 0.15.
    EXPECT_FLOAT_EQ(r.height, 0.6f);
    EXPECT_FLOAT_EQ(r.radius, 0.15f);
    auto* capsule = object("Baby").getComponent<CapsuleCollider>();
    auto* animator = object("Baby").getComponent<Animator>();
    for (const char* bone : {"Baby/Rig/Pelvis", "Baby/Rig/Spine", "Baby/Rig/Head"})
        EXPECT_TRUE(kinematic(bone)) << bone;
    EXPECT_TRUE(capsule->enabled());
    EXPECT_EQ(capsule->direction(), 2);
    // The two modes are mirror images: while animated, the baby's own body is dynamic and the
    // bones are kinematic; when limp, the own body is kinematic and the bones, but for the pinned
    // one, are dynamic.
    EXPECT_FALSE(kinematic("Baby"));
    EXPECT_TRUE(animator->enabled());

    r.ragDollModeOn();
    EXPECT_FALSE(kinematic("Baby/Rig/Pelvis"));
    EXPECT_TRUE(kinematic("Baby/Rig/Spine")) << "the second body pins the skeleton";
    EXPECT_FALSE(kinematic("Baby/Rig/Head"));
    EXPECT_FALSE(capsule->enabled());
    // The direction changes from the 2 given in baby() to 1, even though the capsule is now
    // disabled.
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_TRUE(kinematic("Baby"));
    // The button goes off at once and comes back only when the delayed routine fires, together
    // with the animator's switch-off below.
    EXPECT_FALSE(object("Grab1").getComponent<TouchButton>()->enabled());
    // Gives the animator time to take the trigger and change state, well inside the 0.3 s delay.
    engine.runFrames(2);
    EXPECT_TRUE(animator->isInState("Held"));
    EXPECT_TRUE(animator->enabled()) << "runs 0.3 s more";
    engine.runSeconds(0.3);
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(object("Grab1").getComponent<TouchButton>()->enabled());
    // The limp bones hang from the pinned one on their joints.
    engine.runSeconds(1);
    const glm::vec3 spine = object("Baby/Rig/Spine").transform().position();
    const glm::vec3 head = object("Baby/Rig/Head").transform().position();
    // The joint is 0.1 m from each bone, so a straight pair is 0.2 m apart. Bent to the 40 degree
    // swing limit, the distance is 0.2 * cos(20°), about 0.188, still within the tolerance.
    EXPECT_NEAR(glm::distance(spine, head), 0.2f, 0.03f);
    // With the spine level, a head bent down by 40 degrees hangs 0.1 * sin(40°), about 0.064 m,
    // below it, so the 0.05 m asked for is reached only near the limit.
    EXPECT_LT(head.y, spine.y - 0.05f) << "the head sags";
    r.ragDollModeOff();
    engine.runFrames(2);
    EXPECT_TRUE(animator->isInState("Lying"));
    for (const char* bone : {"Baby/Rig/Pelvis", "Baby/Rig/Spine", "Baby/Rig/Head"})
        EXPECT_TRUE(kinematic(bone)) << bone;
}

TEST_F(BabyTest, ASingleBodyRagdollGoesAllLimp) {
    // With one bone there is no second body to pin, so the switch has to cope with a list of one.
    buildRoom(baby(1), false);
    ragdoll().ragDollModeOn();
    EXPECT_FALSE(kinematic("Baby/Rig/Pelvis"));
}

TEST_F(BabyTest, PuttingDownWithinTheDelayStillEndsWithTheAnimatorOff) {
    buildRoom(baby(), false);
    auto* animator = object("Baby").getComponent<Animator>();
    ragdoll().ragDollModeOn();
    // Switching off at 0.1 s falls inside the 0.3 s delay begun by switching on. Switching off
    // does not cancel that routine, so the animator is still enabled now and goes off later.
    engine.runSeconds(0.1);
    ragdoll().ragDollModeOff();
    EXPECT_TRUE(animator->enabled());
    // This brings the time since switching on to 0.4 s, past the delay.
    engine.runSeconds(0.3);
    EXPECT_FALSE(animator->enabled()) << "the pending routine still fires";
    EXPECT_TRUE(object("Grab1").getComponent<TouchButton>()->enabled());
}

TEST_F(BabyTest, TheIdleHookPicksOneOfFourIdles) {
    buildRoom(baby(), false);
    auto* animator = object("Baby").getComponent<Animator>();
    // Repeated so that several picks are held to the range 0 to 3; the test does not ask for each
    // value to turn up.
    for (int i = 0; i < 8; ++i) {
        ragdoll().ragDollModeOn();
        engine.runFrames(2);
        const int idle = animator->getInteger("idle");
        EXPECT_GE(idle, 0);
        EXPECT_LE(idle, 3);
        EXPECT_EQ(animator->getInteger("State"), 0);
        ragdoll().ragDollModeOff();
        // Longer than the 0.3 s delay, so this round's pending routine has ended before the next
        // round switches the ragdoll on.
        engine.runSeconds(0.4);
    }
}

TEST_F(BabyTest, LookersTurnTowardsTheNearestOfTheLastTagThatHasAny) {
    // Both tags of the doll have objects, and the last one, Player, decides. PlayerNear at 3 m
    // beats PlayerFar at 5 m, while Far, tagged Face, loses although it is only 1 m away.
    buildRoom(R"({"name": "Doll", "components": [{"type": "AILook", "fields": {"TargetTag": ["Face", "Player"]}}]},
        {"name": "Far", "tag": "Face", "position": [0, 0, 1]},
        {"name": "PlayerNear", "tag": "Player", "position": [3, 0, 0]},
        {"name": "PlayerFar", "tag": "Player", "position": [-5, 0, 0]},
        {"name": "Watcher", "components": [{"type": "AILookUpdated", "fields": {"Distance": 2}}]})",
              false);
    engine.runSeconds(1);
    EXPECT_EQ(object("Doll").getComponent<AILook>()->target.get(), &object("PlayerNear"));
    // A dot product above 0.9 means facing within about 26 degrees of the target, which leaves
    // room for a gradual turn.
    EXPECT_GT(glm::dot(object("Doll").transform().forward(), glm::vec3(1, 0, 0)), 0.9f) << "turned towards it";
    auto* watcher = object("Watcher").getComponent<AILookUpdated>();
    EXPECT_EQ(watcher->target.get(), &object("Far")) << "the only tagged object within 2 m";
    // Now 5 m away, well beyond the watcher's Distance of 2: the range matters when a target is
    // chosen, not for keeping it.
    object("Far").transform().setPosition({0, 0, 5});
    engine.runSeconds(0.5);
    EXPECT_EQ(watcher->target.get(), &object("Far")) << "a target is never dropped";
}

TEST_F(BabyTest, AWatcherWithNothingInRangeNeverTurns) {
    // The tagged object is 3 m away and the range is 2, so the watcher has nothing to choose.
    buildRoom(R"({"name": "Watcher", "components": [{"type": "AILookUpdated", "fields": {"Distance": 2}}]},
        {"name": "Far", "tag": "Face", "position": [3, 0, 0]})",
              false);
    engine.runSeconds(1);
    EXPECT_EQ(object("Watcher").getComponent<AILookUpdated>()->target.get(), nullptr);
    // Exact equality is meant: without a target the rotation must stay the identity it started
    // with, not merely come close.
    EXPECT_EQ(object("Watcher").transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(BabyTest, IKPinsTheHandsToTheCurrentPoseSet) {
    // Two pose sets in the order walking, aiming, with a different position for each target, so a
    // value read back tells which set it came from. The bottle is a child of the nurse, who stands
    // at the origin.
    buildRoom(R"({"name": "Nurse", "id": "nurse", "components": [
            {"type": "Animator", "fields": {"controller": {"defaultState": "Stand", "states": [{"name": "Stand"}]}}},
            {"type": "IKControl", "fields": {"ikActive": true, "player": "@nurse", "Gun": "@bottle",
                "IKPoints": [{"leftHand": "@walkLeft", "rightHand": "@walkRight", "GunTransform": "@walkGun"},
                             {"leftHand": "@aimLeft", "rightHand": "@aimRight", "GunTransform": "@aimGun"}]}}],
          "children": [{"id": "bottle", "name": "Bottle"}]},
        {"id": "walkLeft", "name": "WalkLeft", "position": [-1, 1, 0]}, {"id": "walkRight", "name": "WalkRight", "position": [1, 1, 0]},
        {"id": "walkGun", "name": "WalkGun", "position": [0, 1, 0]},
        {"id": "aimLeft", "name": "AimLeft", "position": [-1, 2, 1]}, {"id": "aimRight", "name": "AimRight", "position": [1, 2, 1]},
        {"id": "aimGun", "name": "AimGun", "position": [0, 2, 1]})",
              false);
    auto* ik = object("Nurse").getComponent<IKControl>();
    auto* animator = object("Nurse").getComponent<Animator>();
    // The room's fields do not name an animator, so the control has found the one on its own
    // object.
    EXPECT_EQ(ik->animator.get(), animator);
    engine.runFrames(3);
    // The foot goals get full weight too, although the pose sets here name only hand targets.
    EXPECT_EQ(animator->getIKPositionWeight(AvatarIKGoal::LeftFoot), 1);
    EXPECT_EQ(animator->getIKPosition(AvatarIKGoal::RightHand), glm::vec3(1, 1, 0));
    // The bottle takes the position of the set's GunTransform as its local position: (0, 1, 0)
    // from walkGun now, (0, 2, 1) from aimGun once aiming.
    EXPECT_EQ(object("Nurse/Bottle").transform().localPosition(), glm::vec3(0, 1, 0));
    // Only the state is set by hand; ClassNum follows from it during the next frames and selects
    // the second pose set.
    ik->playerState = IKControl::PlayerState::Aiming;
    engine.runFrames(3);
    EXPECT_EQ(ik->ClassNum, 1);
    EXPECT_EQ(animator->getIKPosition(AvatarIKGoal::LeftHand), glm::vec3(-1, 2, 1));
    EXPECT_EQ(object("Nurse/Bottle").transform().localPosition(), glm::vec3(0, 2, 1));
    ik->ikActive = false;
    // Turning the control off must also bring the weights back to 0, or the animator would go on
    // pulling the hands to the last targets.
    engine.runFrames(1);
    EXPECT_EQ(animator->getIKPositionWeight(AvatarIKGoal::RightHand), 0);
}

// A doll with a source of its own and one on its child "Voice"; the sound hook sits on
// its "Lying" state with the fields of the case.
struct VoiceCase {
    // Used as the test name's suffix, so only letters, digits and underscores will do.
    const char* name;
    // Pasted unchanged into the scene text, so it must be a whole JSON object; "{}" leaves the
    // hook at its defaults.
    const char* fields;
    bool ownOnExit, voiceOnExit;    // playing once "Lying" is left
    bool ownOnEnter, voiceOnEnter;  // playing once it is entered again
};

// WithParamInterface is used rather than TestWithParam because the fixture already brings in
// GoogleTest's Test base, and a second one would make it ambiguous.
class StateSoundTest : public BabyTest, public ::testing::WithParamInterface<VoiceCase> {
protected:
    bool sounding(const char* path) {
        // The cast is unchecked, so these tests need an engine whose audio output really is a
        // NullAudioOutput.
        auto& out = static_cast<NullAudioOutput&>(engine.audio().output());
        AudioSource* source = object(path).getComponent<AudioSource>();
        const VoiceState* voice = out.voice(Audio::voiceOf(*source));
        // Both sides must agree: the source says it plays, and the output has a running voice for
        // it. A source without a voice counts as silent.
        return source->isPlaying() && voice && voice->running;
    }
    // Run before each transition, so that what sounds afterwards was started by that transition.
    // The frame after the stops lets the audio side catch up.
    void hush() {
        for (const char* path : {"Doll", "Doll/Voice"}) object(path).getComponent<AudioSource>()->stop();
        engine.runFrames(1);
    }
};

TEST_P(StateSoundTest, EnteringTheStatePlaysTheNamedSource) {
    const VoiceCase& c = GetParam();
    buildRoom(R"({"name": "Doll", "id": "doll", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "Animator", "fields": {"controller": {
            "parameters": [{"name": "Idle", "type": "Trigger"}, {"name": "Lying", "type": "Trigger"}],
            "defaultState": "Lying",
            "states": [{"name": "Lying", "behaviours": [{"type": "StateSound", "fields": )" +
                  std::string(c.fields) + R"(}]}, {"name": "Held"}],
            "anyState": [{"to": "Held", "conditions": [{"parameter": "Idle"}]}, {"to": "Lying", "conditions": [{"parameter": "Lying"}]}]}}}],
      "children": [{"name": "Voice", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]})",
              false);
    // The clips are assigned before the first trigger, and the two sources have different ones.
    // With playOnAwake off in both, it is left to the state hook to start them.
    object("Doll").getComponent<AudioSource>()->clip = makeToneClip("own", 2, 220, 0.5f);
    object("Doll/Voice").getComponent<AudioSource>()->clip = makeToneClip("giggle", 2, 660, 0.5f);
    auto* animator = object("Doll").getComponent<Animator>();
    hush();

    // Lying is the default state, so the exit is tested first and the entry afterwards, by coming
    // back from Held.
    animator->setTrigger("Idle");
    engine.runFrames(2);
    EXPECT_EQ(sounding("Doll"), c.ownOnExit) << "left";
    EXPECT_EQ(sounding("Doll/Voice"), c.voiceOnExit) << "left";
    hush();

    animator->setTrigger("Lying");
    engine.runFrames(2);
    EXPECT_EQ(sounding("Doll"), c.ownOnEnter) << "entered";
    EXPECT_EQ(sounding("Doll/Voice"), c.voiceOnEnter) << "entered";
}

// The hook plays one source, not both: naming the child silences the doll's own source, and a name
// that matches no child gives silence instead of falling back to the own source. Leaving the state
// makes a sound only with onExit set, and entering still does so then.
INSTANTIATE_TEST_SUITE_P(Voices, StateSoundTest,
                         ::testing::Values(VoiceCase{"own_source", "{}", false, false, true, false},
                                           VoiceCase{"child_voice", R"({"voice": "Voice"})", false, false, false, true},
                                           VoiceCase{"child_voice_on_exit_too", R"({"voice": "Voice", "onExit": true})",
                                                     false, true, false, true},
                                           VoiceCase{"missing_child_is_silent", R"({"voice": "Nobody"})", false, false,
                                                     false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::test
