// Interactables on their own: kinds, highlight, pick-up sounds and impact volume, the
// inventory counts, generated put-back spots and the label checks of the content check.
#include <gtest/gtest.h>

#include "interaction/inventory.h"
#include "interaction/journal.h"
#include "interaction/pickup.h"
#include "interaction/put_back.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

using Kind = VeskInteractableBaseScript::eInteractionType;

// The fixture adds nothing to InteractionFixture. Most tests here build their room with false as
// the second argument, which leaves out the player, and then call the component's methods
// directly. A failure therefore points at the interactable and not at aiming or input.
class InteractablesTest : public InteractionFixture {};

// Each kind is looked up through the base class, so this pins what the manager learns from a bare
// base pointer. Being usable while something is held depends on the kind, and for a pickup also on
// its own field: P and Q differ in canInteractWithWhileHolding alone and give false and true.
TEST_F(InteractablesTest, EachKindSetsItsTypeAndWhetherItMayBeUsedWhileHolding) {
    // The item and the pickups carry an AudioSource because enabled sounds without one are logged
    // as a problem. The journal has a BoxCollider because opening it switches that collider.
    buildRoom(R"(
        {"name": "S", "components": [{"type": "VeskInteractableStaticScript", "fields": {"interactionString": "s"}}]},
        {"name": "A", "components": [{"type": "VeskInteractableActivateScript", "fields": {"interactionString": "a"}}]},
        {"name": "J", "components": [{"type": "BoxCollider"}, {"type": "VeskInteractableJournalScript", "fields": {"interactionString": "j"}}]},
        {"name": "D", "components": [{"type": "VeskInteractableAudioDiaryScript", "fields": {"interactionString": "d"}}]},
        {"name": "I", "components": [{"type": "AudioSource"}, {"type": "VeskInteractableInventoryItemScript", "fields": {"interactionString": "i"}}]},
        {"name": "P", "components": [{"type": "AudioSource"}, {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "p"}}]},
        {"name": "Q", "components": [{"type": "AudioSource"}, {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "q", "canInteractWithWhileHolding": true}}]})",
              false);
    // The last column is the answer while the hands are full. The journal and the plain pickup
    // refuse, and the other five rows accept.
    struct Case {
        const char* name;
        Kind kind;
        bool whileHolding;
    } cases[] = {{"S", Kind::STATIC, true},     {"A", Kind::ACTIVATE, true},  {"J", Kind::JOURNAL, false},
                 {"D", Kind::AUDIODIARY, true}, {"I", Kind::INVENTORY, true}, {"P", Kind::PICKUP, false},
                 {"Q", Kind::PICKUP, true}};
    for (const Case& c : cases) {
        auto* base = object(c.name).getComponent<VeskInteractableBaseScript>();
        // An assertion and not an expectation, because the next lines dereference the pointer. A
        // failed lookup ends the test here with the object's name.
        ASSERT_NE(base, nullptr) << c.name;
        EXPECT_EQ(base->getInteractionType(), c.kind) << c.name;
        EXPECT_EQ(base->interactionsAllowedWhenHoldingObject(), c.whileHolding) << c.name;
        EXPECT_TRUE(base->objectHighlightMaterial) << c.name << ": the highlight resource is loaded";
    }
    // The room text gives P no layer, so the pickup component must have moved its object there
    // itself.
    EXPECT_EQ(object("P").layer(), layer("VeskPickupObjects"));
    // The base class version is called directly, so the reminder to override it is expected. A
    // count of exactly one also shows that building the room did not activate A.
    object("A").getComponent<VeskInteractableActivateScript>()->activate();
    EXPECT_EQ(
        logged("VeskInteractableActivateScript.activeate() - looks like you forgot to override in a child class."), 1);
}

// The highlight is one more material in the list of the object's own renderer and of its child's.
// Setting and removing must both be repeatable without effect, and the missing-texture warning is
// tied to the object's name, not to the component or to the number of highlights.
TEST_F(InteractablesTest, HighlightIsAppendedOnceAndRemovedOnce) {
    // Shade has a renderer of its own, so the test can see whether the highlight reaches the
    // children. Both renderers start with one coloured material and no main texture.
    buildRoom(R"({"name": "Lamp", "components": [
        {"type": "VeskInteractableStaticScript", "fields": {"interactionString": "lamp"}},
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 0, 0, 1]}]}}],
      "children": [{"name": "Shade", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": [{"color": [0, 1, 0, 1]}]}}]}]})",
              false);
    auto* base = object("Lamp").getComponent<VeskInteractableBaseScript>();
    auto* own = object("Lamp").getComponent<MeshRenderer>();
    auto* shade = object("Lamp/Shade").getComponent<MeshRenderer>();
    // This is a copy of the list, taken before the first highlight, so the later comparison covers
    // the order and identity of the materials as well as their number.
    const auto original = own->materials;
    // Two calls in a row must act as one: the list grows from 1 to 2, and a second append would
    // make it 3.
    base->setHighlightMaterial();
    base->setHighlightMaterial();
    ASSERT_EQ(own->materials.size(), 2u);
    // The highlight goes to the end, so the object's own materials keep their indices.
    EXPECT_EQ(own->materials.back(), base->objectHighlightMaterial);
    EXPECT_EQ(shade->materials.size(), 2u);
    // The text names the object and then the renderer. Both are 'Lamp' here because this renderer
    // sits on the interactable itself.
    const std::string warning =
        "Game Object 'Lamp' had a mesh renderer called 'Lamp' with NO mainTexture set. This will result in "
        "previous highlighted object's main texture being applied to Lamp which will look weird";
    // Neither renderer has a main texture, but no other object's texture is on the
    // highlight either: nothing weird shows, and nothing is said.
    EXPECT_EQ(logged(warning), 0);
    // The second removal must find nothing to take away. Dropping the last material without
    // looking would cost the lamp its own red one, and the comparison with the copy would fail.
    base->removeHighlightMaterial();
    base->removeHighlightMaterial();
    EXPECT_EQ(own->materials, original);
    EXPECT_EQ(shade->materials.size(), 1u);
    // Once a textured object has been highlighted before it, it is said, once for the
    // object however often it is highlighted again.
    base->objectHighlightMaterial->mainTexture = std::make_shared<Texture>();
    // Each round is a full set and remove, so the warning has three chances to appear. Had it been
    // tied to the act of highlighting, the count would be 3.
    for (int i = 0; i < 3; ++i) {
        base->setHighlightMaterial();
        base->removeHighlightMaterial();
    }
    EXPECT_EQ(logged(warning), 1);
    // Shade lacks a main texture too, yet gets no line of its own: the warning is given once for
    // the object, not once for each of its renderers.
    EXPECT_EQ(logged("Game Object 'Lamp' had a mesh renderer called 'Shade' with NO mainTexture set. This will result "
                     "in previous highlighted object's main texture being applied to Lamp which will look weird"),
              0);
    // The level played again makes the lamp anew: the run has said it already.
    auto texture = base->objectHighlightMaterial->mainTexture;
    // The second lamp is built beside the first, which stays in the world. Both share a name, so
    // the search below tells them apart by pointer and not by path.
    buildScene(engine, R"({"objects": [{"name": "Lamp", "components": [
        {"type": "VeskInteractableStaticScript", "fields": {"interactionString": "lamp"}},
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 0, 0, 1]}]}}]}]})");
    engine.runFrames(1);
    VeskInteractableBaseScript* again = nullptr;
    for (auto* b : engine.world().findObjectsOfType<VeskInteractableBaseScript>())
        if (b != base) again = b;
    ASSERT_NE(again, nullptr);
    // The texture is put on the new component's highlight explicitly. Without it the condition for
    // the warning might not hold, and the unchanged count would prove nothing.
    again->objectHighlightMaterial->mainTexture = texture;
    again->setHighlightMaterial();
    EXPECT_EQ(logged(warning), 1);
}

// The expected values fit speed / 5 held between 0.5 and 1. Speed 2.5 gives exactly 0.5 and 4
// gives 0.8, while 1 would give 0.2 and is raised to the floor, and 10 would give 2 and is cut to
// full volume.
TEST_F(InteractablesTest, ImpactVolumeFollowsSpeedWithAFloor) {
    struct Case {
        float speed, volume;
    } cases[] = {{1, 0.5f}, {2.5f, 0.5f}, {4, 0.8f}, {10, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(impactVolume(c.speed), c.volume) << c.speed;
}

// One method serves three actions. With the object free, doPickupPutdown(false) picks it up. With
// the object held, true puts it back and false throws it, and of these two only the put-back has a
// sound here.
TEST_F(InteractablesTest, PickupPlaysGenericSoundsOnPickUpAndPutBackButNotOnThrow) {
    buildRoom(floatingPickup("Cup", 1.5f), false);
    auto* cup = object("Cup").getComponent<VeskInteractablePickupScript>();
    auto* source = object("Cup").getComponent<AudioSource>();
    // The size is asserted first because the next line indexes the list. The clip names then show
    // that the generic sounds are in place.
    ASSERT_EQ(cup->pickupSounds.size(), 1u);
    EXPECT_EQ(cup->pickupSounds[0]->name, "genericPickup");
    EXPECT_EQ(cup->putBackSounds[0]->name, "genericPutBack");
    EXPECT_EQ(cup->impactSounds[0]->name, "genericPhysicsImpact");
    cup->doPickupPutdown(false);
    EXPECT_TRUE(cup->isCurrentlyPickedUp());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip->name, "genericPickup");
    // The held state ends at once, but beingPutBack outlasts the call and is cleared in a later
    // frame, when the source has fallen silent.
    cup->doPickupPutdown(true);
    EXPECT_FALSE(cup->isCurrentlyPickedUp());
    EXPECT_TRUE(cup->beingPutBack);
    EXPECT_EQ(source->clip->name, "genericPutBack");
    // Stopping the source by hand stands in for the clip running out, so the test does not depend
    // on its length. The following frame is needed because the component notices the silence while
    // it updates.
    source->stop();
    engine.runFrames(1);
    EXPECT_FALSE(cup->beingPutBack) << "cleared once the put-back sound has stopped";
    // The cup is picked up once more so that there is something to throw. Its pick-up sound is
    // stopped first, since otherwise the last check could not tell that sound from one made by the
    // throw.
    cup->doPickupPutdown(false);
    source->stop();
    cup->doPickupPutdown(false);  // a throw
    EXPECT_FALSE(source->isPlaying());
}

// A pickup ignores impacts for a while after the start, so objects settling into place make no
// noise. The checks at 0.6 and 1.2 seconds put the end of that countdown between them.
TEST_F(InteractablesTest, ImpactSoundsWaitForTheCountdown) {
    // The ball's lower side starts 0.4 above the floor, a fall of about 0.3 seconds under ordinary
    // gravity, so the first landing falls well inside the countdown. With playOnAwake off, a
    // playing source could come only from an impact.
    buildRoom(R"({"name": "Ball", "position": [0, 0.5, 3], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.1}}, {"type": "Rigidbody"}, {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "ball"}}]})",
              false);
    auto* ball = object("Ball").getComponent<VeskInteractablePickupScript>();
    auto* source = object("Ball").getComponent<AudioSource>();
    engine.runSeconds(0.6);  // lands on the floor within the first second: silent
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(ball->playImpactSounds);
    engine.runSeconds(0.6);
    EXPECT_TRUE(ball->playImpactSounds);
    // From this height the ball falls about 1.4, which takes some 0.53 seconds, so the landing
    // fits into the 0.6 seconds that follow.
    object("Ball").transform().setPosition({0, 1.5f, 3});
    engine.runSeconds(0.6);  // the second landing is heard
    EXPECT_EQ(source->clip->name, "genericPhysicsImpact");
    // The floor of impactVolume is the lower bound for the volume of a landing that is heard.
    EXPECT_GE(source->volume, 0.5f);
}

// Using an item is all or nothing: with too few in stock the call returns false and takes none.
// Giving 2 and using 1 leaves 1.
TEST_F(InteractablesTest, InventoryCountsAndRefusesWhatItLacks) {
    // This room includes the player, because the test looks up the inventory manager that comes
    // with it and places none of its own.
    buildRoom("", true);
    auto* inventory = engine.world().findObjectOfType<VeskInventoryManagerScript>();
    ASSERT_NE(inventory, nullptr);
    using Item = VeskInventoryManagerScript::eInventoryItems;
    EXPECT_EQ(inventory->hasInventoryItem(Item::KEYCARD), 0);
    EXPECT_FALSE(inventory->useInventoryItem(Item::KEYCARD, 1));
    // The refused use must leave the count at 0 and not take it to -1, which would swallow part of
    // the next gift.
    EXPECT_EQ(inventory->hasInventoryItem(Item::KEYCARD), 0);
    inventory->giveInventoryItem(Item::KEYCARD, 2);
    EXPECT_TRUE(inventory->useInventoryItem(Item::KEYCARD, 1));
    EXPECT_EQ(inventory->hasInventoryItem(Item::KEYCARD), 1);
}

// Collecting works in two stages: the renderer goes off at once, and the object is removed when
// its sound has ended. The AudioSource sits on the same object, so removing it immediately would
// cut the sound short.
TEST_F(InteractablesTest, ACollectedItemHidesAndIsGoneOnceItsSoundEnds) {
    buildRoom(
        R"({"name": "Key", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"},
        {"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "VeskInteractableInventoryItemScript", "fields": {"interactionString": "key"}}]})",
        false);
    auto* key = object("Key").getComponent<VeskInteractableInventoryItemScript>();
    EXPECT_EQ(key->inventoryGetSound->name, "genericInventoryGet");
    key->consumeInventoryItem();
    EXPECT_FALSE(object("Key").getComponent<MeshRenderer>()->enabled());
    // Two frames are too few for the clip to end, so the hidden object must still be found. The
    // half second after them covers the rest of the clip.
    engine.runFrames(2);
    EXPECT_NE(engine.world().find("Key"), nullptr) << "waits for its sound";
    engine.runSeconds(0.5);
    EXPECT_EQ(engine.world().find("Key"), nullptr);
}

// The spot is a new object named after the pickup with PutBackObject appended. It stands at the
// pickup's position, has its own copy of the collider and is paired with the pickup by instance
// ID.
TEST_F(InteractablesTest, GeneratedPutBackSpotCopiesTheColliderAndAcceptsOnlyItsObject) {
    // Vase covers the copying, with its capsule's axis and height given explicitly. Odd carries a
    // CharacterController, a collider type the generator does not copy, and so covers the
    // fallback.
    buildRoom(
        R"({"name": "Vase", "position": [1, 0.5, 2], "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.8, "direction": 2}},
        {"type": "AudioSource"}, {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "vase", "autoGeneratePutBackObject": true}}]},
        {"name": "Odd", "components": [{"type": "CharacterController"}, {"type": "AudioSource"},
         {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "odd", "autoGeneratePutBackObject": true}}]})",
        false);
    GameObject* spot = engine.world().find("VasePutBackObject");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->transform().position(), glm::vec3(1, 0.5f, 2));
    auto* capsule = spot->getComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // A trigger does not push bodies, so the vase can stand inside its own spot without being
    // forced out.
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_FLOAT_EQ(capsule->height(), 0.8f);
    EXPECT_EQ(spot->layer(), layer("VeskPutBackObjects"));
    EXPECT_EQ(spot->getComponent<VeskPutBackScript>()->getPickupObjectID(), instanceID(object("Vase")));
    // If the two IDs were equal, the match on the line before would not show that the spot belongs
    // to the vase in particular.
    EXPECT_NE(instanceID(object("Vase")), instanceID(object("Odd")));
    EXPECT_EQ(
        logged("VeskInteractablePickupScript:: Game Object 'Odd' is attempting to auto-generate a Put Back object "
               "for an unhandled Collider Type."),
        1);
    // The unhandled collider type still produces a spot object, but one without a collider, so a
    // view ray has nothing to hit there. The log entry is what tells the level's maker.
    GameObject* odd = engine.world().find("OddPutBackObject");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getComponent<Collider>(), nullptr);
}

// Neither object switches its sounds off in the room text, so sounds count as enabled by default.
// No frame is run here by the test itself: both reports come from building the room.
TEST_F(InteractablesTest, SoundsWithoutAnAudioSourceAreReported) {
    buildRoom(
        R"({"name": "Mute", "components": [{"type": "VeskInteractablePickupScript", "fields": {"interactionString": "m"}}]},
        {"name": "Card", "components": [{"type": "VeskInteractableInventoryItemScript", "fields": {"interactionString": "c"}}]})",
        false);
    EXPECT_EQ(
        logged("VeskInteractablePickupScript:: Pickup object 'Mute' has sounds enabled, but has no AudioSource. Add "
               "an AudioSource to it or switch its sounds off."),
        1);
    EXPECT_EQ(logged("VeskInteractableInventoryItemScript:: Inventory object 'Card' has sounds enabled, but has no "
                     "AudioSource. Add an AudioSource to it or switch its sounds off."),
              1);
}

// Opening and closing are called directly on the component. The label changes to the post-read
// text by the time the journal is closed, and the collider must come back or the journal could not
// be aimed at a second time.
TEST_F(InteractablesTest, JournalSwitchesItsColliderAndTakesItsReadLabel) {
    buildRoom(R"({"name": "Diary", "components": [{"type": "BoxCollider"},
        {"type": "VeskInteractableJournalScript", "fields": {"interactionString": "Read", "postReadInteractionString": "Read again"}}]})",
              false);
    auto* journal = object("Diary").getComponent<VeskInteractableJournalScript>();
    journal->activateJournal();
    EXPECT_FALSE(object("Diary").getComponent<BoxCollider>()->enabled());
    journal->deactivateJournal();
    EXPECT_TRUE(object("Diary").getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(journal->interactionString, "Read again");
}

// The content check: labels and put-back spots that were never set.
TEST_F(InteractablesTest, ContentCheckReportsUnsetLabelsAndSpotsWithoutTheirObject) {
    // The loader is called directly because the test needs its BuildResult. Of the four objects,
    // Blank leaves out its label, Empty sets it to an empty text and Spot names no pickup object.
    // An empty label counts as unset.
    BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
        {"name": "Blank", "components": [{"type": "VeskInteractableStaticScript"}]},
        {"name": "Empty", "components": [{"type": "VeskInteractableStaticScript", "fields": {"interactionString": ""}}]},
        {"name": "Spot", "components": [{"type": "BoxCollider"}, {"type": "VeskPutBackScript"}]},
        {"name": "Fine", "components": [{"type": "VeskInteractableStaticScript", "fields": {"interactionString": "Look"}}]}]})",
                                                   "rooms.json", false);
    EXPECT_FALSE(r.ok);
    // The errors are joined so that the searches do not depend on their order, and so that a
    // failure prints the whole list.
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    EXPECT_EQ(r.errors.size(), 3u) << all;
    EXPECT_NE(all.find("Blank"), std::string::npos) << all;
    EXPECT_NE(all.find("Empty"), std::string::npos) << all;
    EXPECT_NE(all.find("Spot"), std::string::npos) << all;
    // The error for the spot has to name the field to be filled in, not just the object.
    EXPECT_NE(all.find("myPickupObject"), std::string::npos) << all;
    EXPECT_EQ(all.find("Fine"), std::string::npos) << all;
}

}  // namespace
}  // namespace hb::test
