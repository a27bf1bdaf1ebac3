// Shared pieces of the interaction tests: an engine with the game's types and content
// settings (layers, templates), and a small room built around the shipped player
// template: a floor, the player at the origin looking along +Z with its camera 1.6 m up,
// and whatever objects a test adds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gameplay/gameplay_types.h"
#include "interaction/interaction_manager.h"
#include "interaction/interaction_types.h"
#include "interaction/ragdoll_control.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/elements.h"
#include "staging/staging_types.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"
#include "util/util_types.h"

namespace hb::test {

// Stands in for the baby's ragdoll switch and counts the calls.
class RecordingRagdoll : public RagdollControl {
public:
    int on = 0, off = 0;
    void ragDollModeOn() override { ++on; }
    void ragDollModeOff() override { ++off; }
};

class InteractionFixture : public ::testing::Test {
protected:
    InteractionFixture() {
        registerShippedContentTypes();  // the rooms are built around the shipped player template
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    }

    // Builds the room with `objects` (JSON objects, comma-separated) and runs the first frame.
    void buildRoom(const std::string& objects, bool withPlayer = true) {
        std::string json = R"({"objects": [
            {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]})";
        if (withPlayer) json += R"(, {"template": "Player", "id": "player", "name": "Player"})";
        if (!objects.empty()) json += ", " + objects;
        json += "]}";
        buildScene(engine, json);
        engine.runFrames(1);
    }

    VeskInteractionManagerScript& manager() {
        auto* m = engine.world().findObjectOfType<VeskInteractionManagerScript>(true);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    GameObject& object(const std::string& name) {
        GameObject* o = engine.world().findByPath(name);
        if (!o) o = engine.world().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string label() {
        GameObject* l = engine.world().find("InteractionTextLabel");
        return l ? l->getComponent<Text>()->text : "<no label>";
    }
    void interact() {
        engine.input().scripted().tap(101);
        engine.runFrames(1);
    }
    RecordingRagdoll& recordingRagdoll() {
        GameObject& o = engine.world().createObject("RagdollStandIn");
        auto* r = o.addComponent<RecordingRagdoll>();
        RagdollControl::registered = r;
        return *r;
    }
    int layer(const char* name) { return engine.world().layerFromName(name); }
    int logged(const std::string& text) { return int(engine.log().count(text)); }

    Engine engine{quietOptions()};
};

// A pick-up box `name` at `z` metres ahead of the player, at eye height, floating.
inline std::string floatingPickup(const std::string& name, float z, const std::string& tag = "Untagged",
                                  const std::string& extraFields = "") {
    return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 1.6, )" +
           std::to_string(z) +
           R"(], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}},
        {"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "Pick up )" +
           name + R"(", "putBackString": "Put )" + name + R"( back")" + extraFields + "}}]}";
}

}  // namespace hb::test
