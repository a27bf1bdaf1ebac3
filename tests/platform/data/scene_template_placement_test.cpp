// A scene object written as a template with overrides: the template's object with the
// keys written beside "template" replacing its own and the components and children added.
#include <gtest/gtest.h>

#include "platform/data/registry.h"
#include "platform/ui/text.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Each test gets a fresh engine that already knows the template Lamp. The template carries one
// component and one child of its own, so a test can tell from the order of the results which
// entries came from the template and which the scene added.
class SceneTemplatePlacementTest : public ::testing::Test {
protected:
    SceneTemplatePlacementTest() {
        engine.templates().add("Lamp", Json::parse(R"({"name": "Lamp", "tag": "Light", "position": [1, 2, 3],
            "components": [{"type": "Text", "fields": {"text": "template"}}],
            "children": [{"name": "Bulb", "id": "bulb"}]})"));
    }
    // Set up before the constructor body runs, so the body can already add a template to it.
    Engine engine{quietOptions()};
};

TEST_F(SceneTemplatePlacementTest, WrittenKeysReplaceAndComponentsAndChildrenAdd) {
    // Switch uses no template but has the same two list keys; only the success of the build covers
    // it.
    BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
        {"template": "Lamp", "id": "lamp", "name": "DeskLamp", "position": [5, 0, 0],
         "components": [{"type": "Text", "fields": {"text": "added"}}], "children": [{"name": "Shade"}]},
        {"name": "Switch", "components": [{"type": "Text"}], "children": [{"name": "Wire"}]}]})",
                                                   "room.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    GameObject* lamp = engine.world().find("DeskLamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->tag(), "Light") << "kept from the template";
    EXPECT_EQ(lamp->transform().position(), glm::vec3(5, 0, 0));
    const auto texts = lamp->getComponents<Text>();
    // The count must hold before indexing. The template's entry comes first and the scene's is
    // appended, for components and children alike.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "template");
    EXPECT_EQ(texts[1]->text, "added");
    ASSERT_EQ(lamp->transform().childCount(), 2);
    EXPECT_EQ(lamp->transform().child(0)->gameObject().name(), "Bulb");
    EXPECT_EQ(lamp->transform().child(1)->gameObject().name(), "Shade");
}

TEST_F(SceneTemplatePlacementTest, AnUnknownTemplateIsAFaultNamingTheObject) {
    BuildResult r = engine.sceneLoader().buildText(
        engine.world(), R"({"objects": [{"template": "Chandelier", "name": "Hall"}]})", "room.json", false);
    EXPECT_FALSE(r.ok);
    // One fault gives one error, and the lines below index it.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("Hall"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("no template named \"Chandelier\""), std::string::npos) << r.errors[0];
}

}  // namespace
}  // namespace hb::test
