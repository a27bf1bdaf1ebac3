// The interaction manager in a small room, driven by scripted input: what is offered
// and with which label, picking up, carrying, putting back, using, throwing and
// examining, the held object's physics state and layers, and the start-up errors.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/sounds_manager.h"
#include "interaction/inventory.h"
#include "interaction/journal.h"
#include "interaction/put_back.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

using Item = VeskInventoryManagerScript::eInventoryItems;

// The tests drive the manager through scripted input and read the result from its current objects,
// the HUD texts and the held body. The usual course is a frame to find the target, a press to pick
// it up, further frames to carry it and find what lies beyond, and a second press to release it.
class InteractionManagerTest : public InteractionFixture {
protected:
    // Null means that nothing is held. The same goes for target() when nothing is on offer.
    GameObject* held() { return manager().currentHeldObject.get(); }
    GameObject* target() { return manager().currentInteractableObject.get(); }
    std::string hint(const char* which) {
        GameObject* o = engine.world().findByPath(std::string("Player/VeskInteractionManager/InteractionHUD/") + which);
        return o ? o->getComponent<Text>()->text : "<none>";
    }
    // The hit distance of the centre ray to whatever it meets first.
    float centreDistance() {
        // The ray goes through the middle of the view, where the manager aims. A failed ray is an
        // expectation and not an assertion, because an assertion cannot return from a function
        // that has a result.
        Camera* camera = Camera::main(engine.world());
        const Ray ray = camera->viewportPointToRay({0.5f, 0.5f, 0});
        RaycastHit hit;
        EXPECT_TRUE(engine.physics().raycast(ray.origin, ray.direction, hit));
        return hit.distance;
    }
    // A sound manager whose two cues of throwing can be watched.
    void addSoundManager() {
        // The fields refer to the child sources by their ids. With playOnAwake off, a cue that is
        // playing must have been started by the code under test.
        buildScene(engine, R"({"objects": [{"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {
            "BabyCryingSound": "@cry", "anyThingThroughSound": "@throw", "findCryingBaby": "@find"}}],
          "children": [
            {"id": "cry", "name": "Cry", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "playOnAwake": false}}]},
            {"id": "throw", "name": "Throw", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "playOnAwake": false}}]},
            {"id": "find", "name": "Find", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "playOnAwake": false, "loop": true}}]}]}]})");
    }
    // This is usable only after addSoundManager, since it looks for the cue below the Sounds
    // object.
    bool cuePlaying(const char* name) {
        return object("Sounds/" + std::string(name)).getComponent<AudioSource>()->isPlaying();
    }
};

// A target counts when its hit distance is less than its interactionDistance, and equality is
// refused. Label, highlight and mouse hint must all follow this one decision.
TEST_F(InteractionManagerTest, ReachIsStrictAndADisabledInteractableIsNotOffered) {
    buildRoom(floatingPickup("Cup", 2.2f));
    auto* cup = object("Cup").getComponent<VeskInteractablePickupScript>();
    // The distance is measured and not worked out from 2.2, because the ray meets the collider's
    // surface before the cup's centre, and the boundary case needs this exact float.
    const float d = centreDistance();
    // nextafter gives the next float above d, so the first two cases lie as close to the limit as
    // the type permits. The third follows an accepted case and so also shows that an offer is
    // withdrawn.
    struct Case {
        const char* label;
        float distance;
        bool enabled;
        bool offered;
    } cases[] = {{"exactly at reach", d, true, false},
                 {"just within reach", std::nextafter(d, 100.0f), true, true},
                 {"farther", d - 0.5f, true, false},
                 {"within reach but disabled", d + 1, false, false}};
    for (const Case& c : cases) {
        // Reach and enabled state are changed in the running room, so the manager has to read them
        // afresh in the next frame.
        cup->interactionDistance = c.distance;
        cup->setEnabled(c.enabled);
        engine.runFrames(1);
        EXPECT_EQ(target() != nullptr, c.offered) << c.label;
        EXPECT_EQ(label(), c.offered ? "Pick up Cup" : "") << c.label;
        EXPECT_EQ(cup->highlightMaterialSet, c.offered) << c.label;
        EXPECT_EQ(hint("MouseLMBHelperText"), c.offered ? "Pick Up" : "") << c.label;
        // With nothing held the right button zooms, whether or not there is a target.
        EXPECT_EQ(hint("MouseRMBHelperText"), "Zoom In") << c.label;
    }
}

// One row of the table: the tag of the thing in hand and the label the baby must then show.
struct BabyLabelCase {
    const char* heldTag;  // nullptr: nothing held
    const char* label;
};

// This joins the manager fixture with a parameter, so that each row runs as a test with a room of
// its own.
class BabyLabelTest : public InteractionManagerTest, public ::testing::WithParamInterface<BabyLabelCase> {};

// When the target is the baby, the tag of the held object chooses the label. A tag without a
// special label, or an empty hand, leaves the baby's own text.
TEST_P(BabyLabelTest, TheBabysLabelDependsOnWhatIsHeld) {
    const BabyLabelCase& c = GetParam();
    // The baby is allowed while something is held, or the manager would not offer it in the cases
    // with a held thing. It stands at 1.8, behind the thing at 1.0.
    const std::string baby = floatingPickup("Baby", 1.8f, "baby", R"(, "canInteractWithWhileHolding": true)");
    buildRoom(c.heldTag ? baby + ", " + floatingPickup("Thing", 1.0f, c.heldTag) : baby);
    // The baby gets a text of its own that none of the special labels equals, so the fallback can
    // be recognised.
    object("Baby").getComponent<VeskInteractablePickupScript>()->interactionString = "Hold the baby";
    // The nearer thing hides the baby from the view ray. It has to be targeted and picked up
    // first, and in the hand it no longer blocks the view.
    if (c.heldTag) {
        engine.runFrames(1);
        ASSERT_EQ(target(), &object("Thing"));
        interact();
        ASSERT_EQ(held(), &object("Thing"));
    }
    engine.runFrames(2);
    EXPECT_EQ(target(), &object("Baby"));
    EXPECT_EQ(label(), c.label);
    // The left button's hint still says Drop while something is held, even when the label offers
    // to feed the baby.
    EXPECT_EQ(hint("MouseLMBHelperText"), c.heldTag ? "Drop" : "Pick Up");
}

// Three tags have a label of their own, one has none, and one case holds nothing. The last
// argument names the cases; a null tag becomes "Nothing", because a test name cannot be made from
// a null pointer.
INSTANTIATE_TEST_SUITE_P(
    Held, BabyLabelTest,
    ::testing::Values(BabyLabelCase{"feeder", "Feed The Baby"}, BabyLabelCase{"nappy", "Change the Frock"},
                      BabyLabelCase{"MagicalStick", "Give Hammer to Doll"}, BabyLabelCase{"Untagged", "Hold the baby"},
                      BabyLabelCase{nullptr, "Hold the baby"}),
    [](const auto& info) { return std::string(info.param.heldTag ? info.param.heldTag : "Nothing"); });

// The LockedDoor tag overrides the door's own text "Door" in both states. What counts is the
// keycard in the inventory, not an object in the hand, and the label follows one frame after the
// gift.
TEST_F(InteractionManagerTest, ALockedDoorSaysLockedUntilAKeycardIsHeld) {
    buildRoom(R"({"name": "Door", "tag": "LockedDoor", "position": [0, 1.6, 1.2], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 2, 0.1]}}, {"type": "VeskInteractableActivateScript", "fields": {"interactionString": "Door"}}]})");
    engine.runFrames(1);
    EXPECT_EQ(label(), "Door Locked");
    EXPECT_EQ(hint("MouseLMBHelperText"), "Activate");
    engine.world().findObjectOfType<VeskInventoryManagerScript>()->giveInventoryItem(Item::KEYCARD, 1);
    engine.runFrames(1);
    EXPECT_EQ(label(), "Open Door");
}

// Holding changes three things together. The body turns kinematic, so physics does not move it;
// the collider becomes a trigger, so it pushes nothing; and the layer changes for the object and
// its direct children. A release must undo all three, and the text in when tells the stages apart.
void expectHeldState(GameObject& o, bool held, int layer, const char* when) {
    EXPECT_EQ(o.getComponent<Rigidbody>()->isKinematic(), held) << when;
    EXPECT_EQ(o.getComponent<Collider>()->isTrigger(), held) << when;
    EXPECT_EQ(o.layer(), layer) << when;
    for (Transform* c : o.transform().children())
        EXPECT_EQ(c->gameObject().layer(), layer) << when << ": " << c->gameObject().name();
}

// The text starts with a comma because it is appended to another object. Both spots lie on the
// view ray within their reach of 3, the plate's in front at 1.6 and the cup's behind at 2.2. The
// plate itself lies off to the side.
const char* kSpots = R"(,
    {"name": "Plate", "id": "plate", "position": [3, 0.1, 0], "components": [{"type": "BoxCollider"}, {"type": "AudioSource"},
        {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "plate"}}]},
    {"name": "PlateSpot", "position": [0, 1.6, 1.6], "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.2]}},
        {"type": "VeskPutBackScript", "fields": {"myPickupObject": "@plate", "IntractionDistance": 3}}]},
    {"name": "CupSpot", "position": [0, 1.6, 2.2], "rotation": [0, 45, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.2]}},
        {"type": "VeskPutBackScript", "fields": {"myPickupObject": "@Cup", "IntractionDistance": 3}}]})";

// The cup goes through the whole cycle: picked up, refused at a foreign spot, accepted at its own
// and released there with its physics restored.
TEST_F(InteractionManagerTest, APutBackSpotAcceptsOnlyItsOwnObject) {
    buildRoom(floatingPickup("Cup", 1.0f) + kSpots);
    GameObject& cup = object("Cup");
    // The child is there so that expectHeldState can check that the layer change reaches below the
    // cup itself.
    engine.world().createObject("CupHandle", &cup);
    engine.runFrames(1);
    ASSERT_EQ(target(), &cup);
    interact();
    ASSERT_EQ(held(), &cup);
    expectHeldState(cup, true, layer("VeskObjectExamination"), "held");
    EXPECT_EQ(manager().currentHeldObjectForCheck.get(), &cup);
    // Set to zero at the pick-up, then one view step (a quarter of the way to its target).
    EXPECT_FLOAT_EQ(engine.world().find("InteractionTextLabel")->transform().localScale().x, 0.25f);
    // The plate's spot is nearest: not the cup's.
    engine.runFrames(2);
    // The ray stops at the plate's spot. A spot for another object is not looked through, so the
    // cup's own spot behind it stays out of reach until the nearer one is gone.
    EXPECT_EQ(manager().currentPutbackObject.get(), nullptr);
    EXPECT_EQ(label(), "");
    EXPECT_EQ(hint("MouseLMBHelperText"), "Drop");
    EXPECT_EQ(hint("MouseRMBHelperText"), "Examine");
    object("PlateSpot").setActive(false);
    engine.runFrames(2);
    EXPECT_EQ(manager().currentPutbackObject.get(), &object("CupSpot"));
    EXPECT_EQ(label(), "Put Cup back");
    EXPECT_EQ(hint("MouseLMBHelperText"), "Put Back");
    interact();
    EXPECT_EQ(held(), nullptr);
    expectHeldState(cup, false, layer("VeskPickupObjects"), "put back");
    EXPECT_EQ(cup.transform().position(), object("CupSpot").transform().position());
    // The relative rotation has an angle near zero when the two agree. The spot is turned by 45
    // degrees, about 0.79 radians, so a cup left unturned would fail.
    EXPECT_LT(glm::angle(cup.transform().rotation() * glm::inverse(object("CupSpot").transform().rotation())), 1e-3f);
    // The body is no longer kinematic, so any speed left over from carrying would move the cup off
    // its spot.
    EXPECT_EQ(cup.getComponent<Rigidbody>()->velocity(), glm::vec3(0));
    EXPECT_EQ(manager().currentHeldObjectForCheck.get(), &cup) << "kept after the release";
}

// With SetPutBackLocation the spot is just what the player aims at. The manager takes the location
// as its current put-back object, and the cup goes there.
TEST_F(InteractionManagerTest, ASpotWithItsOwnLocationPutsTheObjectThere) {
    // The shelf has a position and no collider, so it cannot be hit by the view ray. It can become
    // the put-back object only by way of the spot.
    buildRoom(floatingPickup("Cup", 1.0f) + R"(,
        {"name": "Shelf", "id": "shelf", "position": [2, 1, 2]},
        {"name": "CupSpot", "position": [0, 1.6, 2.2], "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.2]}},
            {"type": "VeskPutBackScript", "fields": {"myPickupObject": "@Cup", "IntractionDistance": 3, "SetPutBackLocation": true, "putBackLocation": "@shelf"}}]})");
    engine.runFrames(1);
    interact();
    engine.runFrames(2);
    EXPECT_EQ(manager().currentPutbackObject.get(), &object("Shelf"));
    interact();
    EXPECT_EQ(object("Cup").transform().position(), glm::vec3(2, 1, 2));
}

// With no spot and nothing to use the object on, the second press is a throw. It restores the same
// physics state and layer as a put-back.
TEST_F(InteractionManagerTest, ThrowingReleasesTheObjectForwardOnItsPickupLayer) {
    buildRoom(floatingPickup("Cup", 1.0f, "Untagged", R"(, "tossStrength": 2)"));
    engine.runFrames(1);
    interact();
    engine.runFrames(2);
    interact();  // nothing to put it back on, nothing to use it on: a throw
    GameObject& cup = object("Cup");
    EXPECT_EQ(held(), nullptr);
    expectHeldState(cup, false, layer("VeskPickupObjects"), "thrown");
    // The impulse shows in the velocity once physics has stepped, hence the frame. The expected
    // speed is 2.5 * 2 = 5 along z, the way the camera looks, which takes the cup's mass as 1.
    engine.runFrames(1);
    EXPECT_NEAR(cup.getComponent<Rigidbody>()->velocity().z, 2.5f * 2, 0.05f)
        << "impulse camera forward x 2.5 x tossStrength";
    EXPECT_EQ(label(), "") << "the label keeps its state";
}

// The wall is 0.1 thick and centred at 0.6, so its near face lies at 0.55. That is the limit for
// the ball, both while it is carried towards an anchor beyond the wall and after it is thrown.
TEST_F(InteractionManagerTest, ACarriedObjectStaysOnThisSideOfAWallAndAThrownOneOnTheFloor) {
    buildRoom(
        R"({"name": "Wall", "position": [0, 1.5, 0.6], "components": [{"type": "BoxCollider", "fields": {"size": [4, 3, 0.1]}}]},
        {"name": "Ball", "position": [0, 1.6, 0.35], "components": [{"type": "SphereCollider", "fields": {"radius": 0.08}}, {"type": "Rigidbody", "fields": {"useGravity": false}},
            {"type": "AudioSource"}, {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "ball", "tossStrength": 4}}]})");
    engine.runFrames(1);
    ASSERT_EQ(target(), &object("Ball"));
    interact();
    // A few frames let the ball be drawn towards the anchor, so that a carrying step that ignored
    // the wall would show.
    engine.runFrames(5);
    GameObject& ball = object("Ball");
    EXPECT_LT(ball.transform().position().z, 0.55f) << "the carrying anchor lies behind the wall";
    // The ball was placed without gravity so that it floats in view. It needs gravity now to come
    // down to the floor after the throw.
    object("Ball").getComponent<Rigidbody>()->setUseGravity(true);
    // The throw gives 2.5 * 4 = 10 units a second. In a fiftieth of a second that is 0.2, twice
    // the thickness of the wall, so a simple step from place to place could jump it.
    interact();  // thrown into the wall
    engine.runSeconds(2);
    EXPECT_LT(ball.transform().position().z, 0.55f);
    EXPECT_GT(ball.transform().position().y, 0.0f) << "rests on the floor";
}

// The baby tag adds to the usual pick-up and throw: the ragdoll is switched on once and off once,
// the throw cue sounds at once and the crying follows after a delay.
TEST_F(InteractionManagerTest, ThrowingTheBabyTurnsTheRagdollOffAndItCriesLater) {
    addSoundManager();
    buildRoom(floatingPickup("Baby", 1.0f, "baby"));
    RecordingRagdoll& ragdoll = recordingRagdoll();
    engine.runFrames(1);
    interact();
    EXPECT_EQ(ragdoll.on, 1);
    EXPECT_EQ(ragdoll.off, 0);
    engine.runFrames(2);
    interact();
    EXPECT_EQ(ragdoll.off, 1);
    EXPECT_TRUE(cuePlaying("Throw"));
    EXPECT_FALSE(cuePlaying("Cry"));
    // The two waits surround the delay of 0.3 seconds: 0.25 is still too early, and with 0.1 more
    // it is past.
    engine.runSeconds(0.25);
    EXPECT_FALSE(cuePlaying("Cry"));
    engine.runSeconds(0.1);
    EXPECT_TRUE(cuePlaying("Cry")) << "0.3 s of game time after the throw";
}

// The delay must stand still while the game is paused. A full second at time scale 0 counts for
// nothing, and 0.35 seconds at normal scale then carry it past 0.3.
TEST_F(InteractionManagerTest, CryingWaitsOnGameTime) {
    addSoundManager();
    buildRoom("");
    manager().playbabyCryingSound(0.3f);
    engine.time().setTimeScale(0);
    engine.runSeconds(1);
    EXPECT_FALSE(cuePlaying("Cry"));
    engine.time().setTimeScale(1);
    engine.runSeconds(0.35);
    EXPECT_TRUE(cuePlaying("Cry"));
}

// Examining lasts as long as its key is down. The rotation reached is stored when the key is
// released, and the next examination of the same held object starts from it.
TEST_F(InteractionManagerTest, ExaminingAFreeObjectResumesItsLastRotation) {
    buildRoom(floatingPickup("Cup", 1.0f));
    engine.runFrames(1);
    interact();
    engine.runFrames(1);
    engine.input().scripted().press(304);
    engine.runFrames(1);
    auto& m = manager();
    ASSERT_TRUE(m.examiningObject);
    EXPECT_FALSE(m.isMouseLookEnabled());
    GameObject& cup = object("Cup");
    // During the examination the object sits at its own anchor, not at the carrying one, and it
    // gets there within the first frame.
    const glm::vec3 examine = engine.world().find("ObjectExamineLocation")->transform().position();
    EXPECT_LT(glm::distance(cup.transform().position(), examine), 1e-4f);
    // Faces the camera on the first examination after a pick-up.
    const glm::vec3 toCamera =
        glm::normalize(Camera::main(engine.world())->transform().position() - cup.transform().position());
    // A dot product above 0.999 means the two directions are less than about 2.6 degrees apart.
    EXPECT_GT(glm::dot(cup.transform().forward(), toCamera), 0.999f);
    engine.input().scripted().movePointer({40, 0});  // Mouse X 4: yaw -23.2 degrees
    engine.runFrames(1);
    engine.input().scripted().release(304);
    engine.runFrames(1);
    EXPECT_FALSE(m.examiningObject);
    EXPECT_TRUE(m.isMouseLookEnabled());
    const glm::quat last = m.lastObjectHeldRotation;
    EXPECT_GT(glm::angle(last * glm::inverse(glm::quatLookAtLH(glm::normalize(-toCamera), glm::vec3(0, 1, 0)))), 0.1f);
    // The stored rotation has to outlast ten frames of ordinary carrying before it is used again.
    engine.runFrames(10);
    engine.input().scripted().press(304);
    engine.runFrames(1);
    EXPECT_LT(glm::angle(cup.transform().rotation() * glm::inverse(last)), 1e-3f) << "resumes where it ended";
    engine.input().scripted().release(304);
    engine.runFrames(1);
    // Interact presses are ignored while examining; after a throw and a new pick-up it faces the camera again.
    interact();
    engine.runFrames(1);
    EXPECT_EQ(held(), nullptr);
    // The throw leaves the stored rotation as it was, so its value alone does not tell whether an
    // object has been examined since its pick-up.
    EXPECT_EQ(m.lastObjectHeldRotation, last);
}

// The examination key stays down throughout. Both the interact helper and the left mouse button
// are tried, and either would otherwise throw the cup.
TEST_F(InteractionManagerTest, InteractIsIgnoredWhileExamining) {
    buildRoom(floatingPickup("Cup", 1.0f));
    engine.runFrames(1);
    interact();
    engine.input().scripted().press(304);
    engine.runFrames(1);
    interact();
    EXPECT_EQ(held(), &object("Cup"));
    engine.input().scripted().press(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_EQ(held(), &object("Cup"));
}

// The key, the mouse button and the gamepad button must each do both jobs, picking up and
// throwing, with the same cup.
TEST_F(InteractionManagerTest, EveryInteractInputWorks) {
    const Control inputs[] = {Control::key(101), Control::mouse(0), Control::button("Gamepad Interact")};
    buildRoom(floatingPickup("Cup", 1.0f));
    for (const Control& c : inputs) {
        engine.runFrames(2);
        engine.input().scripted().tap(c);
        engine.runFrames(1);
        EXPECT_EQ(held(), &object("Cup")) << int(c.kind);
        engine.runFrames(1);
        engine.input().scripted().tap(c);  // throw
        engine.runFrames(1);
        EXPECT_EQ(held(), nullptr) << int(c.kind);
        // The throw left the cup moving away. Without a fresh position and zero speed it would
        // drift out of reach, and the next input would find nothing to pick up.
        object("Cup").transform().setPosition({0, 1.6f, 1});
        object("Cup").getComponent<Rigidbody>()->setVelocity(glm::vec3(0));
    }
}

// Looking at a diary is enough to play it, so a press on it has nothing left to do. The manager
// has no case for that kind and logs this once for the one press.
TEST_F(InteractionManagerTest, StaticObjectsAreUsedAndAudioDiariesOnlyWarn) {
    buildRoom(
        R"({"name": "Diary", "position": [0, 1.6, 1.0], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.1]}},
        {"type": "VeskInteractableAudioDiaryScript", "fields": {"interactionString": "Listen", "audioDiaryTitle": "Night one", "audioDiaryClip": "game/cue"}}]})");
    engine.runFrames(1);
    EXPECT_EQ(target(), &object("Diary"));
    auto* diary = object("Diary").getComponent<VeskInteractableAudioDiaryScript>();
    EXPECT_TRUE(diary->hasBeenPlayed) << "plays when first looked at";
    EXPECT_EQ(object("Player/VeskInteractionManager/InteractionHUD/AudioDiaryTitleLabel").getComponent<Text>()->text,
              "Playing 'Night one' - Press 'X' to Skip");
    interact();
    EXPECT_EQ(
        logged(
            "VeskInteractionManagerScript:: Unhandled eInteractionType 'AUDIODIARY'. No case exists to manage this."),
        1);
}

// The manager must start with its surroundings absent, report each gap once and still let an
// object be picked up and let go.
TEST_F(InteractionManagerTest, MissingPlayerAnchorsAndHudAreReportedAndTheGameGoesOn) {
    // The manager and the camera are placed by hand because no player brings them. The box has its
    // sounds switched off, as it has no AudioSource and would add a report of its own.
    buildRoom(
        R"({"name": "VeskInteractionManager", "components": [{"type": "VeskInteractionManagerScript"}, {"type": "VeskInventoryManagerScript"}]},
        {"name": "Cam", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]},
        {"name": "Box", "position": [0, 1.6, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}, {"type": "Rigidbody", "fields": {"useGravity": false}},
            {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "box", "enableSounds": false}}]})",
        false);
    auto& m = manager();
    // The value -1 has every bit set, so the view ray can meet the box whatever its layer.
    m.interactionLayerMask = -1;
    // The four reports stand for separate groups: the player, its two sound sources, the HUD with
    // the journal, and the mouse hints. They are counted before the test runs a frame, so they
    // belong to the start-up.
    EXPECT_EQ(
        logged("VeskInteractionManagerScript:: Player or its components are missing. Was the player template changed, "
               "or is the player not tagged 'Player'?"),
        1);
    EXPECT_EQ(
        logged("VeskInteractionManagerScript:: VeskAudioDiaryPlayer and/or VeskJournalSFX are missing from Player "
               "Controller. Was the player template broken, or were these two objects not added to it?"),
        1);
    EXPECT_EQ(
        logged("VeskInteractionManagerScript:: UI and/or Journal Components are missing. Was the interaction manager's "
               "template changed?"),
        1);
    EXPECT_EQ(
        logged("VeskInteractionManagerScript:: UI Components for Mouse Control hints are missing. Was the interaction "
               "manager's template changed?"),
        1);
    engine.runFrames(1);
    EXPECT_EQ(target(), &object("Box"));
    interact();  // no anchors: held where it is
    engine.runFrames(3);
    EXPECT_EQ(held(), &object("Box"));
    // There is no place to examine the object at. The key must neither stop the game nor cost the
    // player the box, which the next press then releases.
    engine.input().scripted().tap(304);
    engine.runFrames(3);
    interact();
    EXPECT_EQ(held(), nullptr);
}

}  // namespace
}  // namespace hb::test
