// The alpha fade over a group of renderers: fade in and out at 0.2 a second, the extra
// meshes' every material, and the layouts the scene data must keep (one renderer per
// direct child).
#include <gtest/gtest.h>

#include "platform/render/renderers.h"
#include "staging/visual_effects.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// Component JSON without enclosing brackets, to be pasted inside a components array.
const char* kSkinned = R"({"type": "SkinnedMeshRenderer", "fields": {"materials": ["NightLightMaterial"]}})";
// Two components joined by a comma, so this fits only where a list of components is expected.
const char* kMesh =
    R"({"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["NightLightMaterial"]}})";

// The components text goes in verbatim: an empty string gives an empty array, which is how the
// layout cases make a child with no renderer.
std::string child(const std::string& name, const std::string& components) {
    return R"({"name": ")" + name + R"(", "components": [)" + components + "]}";
}

// Both helpers dereference the component lookup unchecked, so a path must name an object that
// carries the component. alphaOf asks for the base Renderer and so serves skinned and plain meshes
// alike.
class SetAlphaTest : public InteractionFixture {
protected:
    SetAlpha& fade(const std::string& path) { return *object(path).getComponent<SetAlpha>(); }
    float alphaOf(const std::string& path, std::size_t slot = 0) {
        return object(path).getComponent<Renderer>()->materialAt(slot)->color.a;
    }
};

TEST_F(SetAlphaTest, FadingOutFromOneReachesZeroInFiveSecondsAndStays) {
    buildRoom(R"({"name": "Ghost", "components": [{"type": "SetAlpha", "fields": {"fadeType": "FadeOut",
        "skinType": "SkinMeshRenderer", "Offset": 1, "Color_RunTime": [0.2, 0.4, 0.6, 1]}}], "children": [)" +
                  child("Body", kSkinned) + ", " + child("Veil", kSkinned) + "]}",
              false);
    // One entry per child, in child order: index 1 is Veil, the second child.
    ASSERT_EQ(fade("Ghost").SkinMeshColor.size(), 2u);
    EXPECT_EQ(fade("Ghost").SkinMeshColor[1].get(), object("Ghost/Veil").getComponent<SkinnedMeshRenderer>());
    // Runs up to 2.5 s on the engine's clock, deducting time already spent, so the expected alpha
    // is 1 - 2.5 * 0.2 = 0.5.
    engine.runSeconds(2.5 - engine.time().time());
    EXPECT_NEAR(alphaOf("Ghost/Body"), 0.5f, 0.01f);
    EXPECT_EQ(alphaOf("Ghost/Veil"), alphaOf("Ghost/Body"));
    // The red, green and blue come from Color_RunTime; only the alpha follows Offset.
    EXPECT_EQ(glm::vec3(object("Ghost/Body").getComponent<Renderer>()->material()->color), glm::vec3(0.2f, 0.4f, 0.6f));
    // Now at about 5.1 s, just past the 5 s that a fade from 1 takes.
    engine.runSeconds(2.6);
    const float settled = fade("Ghost").Offset;
    EXPECT_LE(settled, 0.0f);
    // A frame changes Offset by 0.2 / 60, about 0.0033, and the last step may land below zero by
    // up to that much; the extra 1e-6 absorbs float rounding.
    EXPECT_GT(settled, -0.2f / 60 - 1e-6f);  // one frame past 0 at most
    engine.runSeconds(2);
    EXPECT_EQ(fade("Ghost").Offset, settled);
    // The material receives the same value as Offset, even if it is slightly negative.
    EXPECT_EQ(alphaOf("Ghost/Body"), settled);
}

TEST_F(SetAlphaTest, FadingInPaintsTheChildMeshesAndEveryMaterialOfTheExtraMeshes) {
    buildRoom(R"({"id": "extra", "name": "Extra", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
            {"type": "MeshRenderer", "fields": {"materials": ["NightLightMaterial", "NightLightMaterial"]}}]},
        {"name": "Wall", "components": [{"type": "SetAlpha", "fields": {"fadeType": "FadeIn", "skinType": "MeshRenderer",
            "extraMeshes": "HaveExtraMeshes", "customMeshes": [{"CustomMesh": "@extra"}]}}], "children": [)" +
                  child("Brick", kMesh) + "]}",
              false);
    // The scene sets no Offset, so the fade has to start at 0 to be near 0.2 after one second; the
    // 0.01 tolerance is about three frames' worth.
    engine.runSeconds(1);
    const float a = fade("Wall").Offset;
    EXPECT_NEAR(a, 0.2f, 0.01f);
    // Exact equality holds because one Offset is written to each material, not a separate fade per
    // mesh.
    EXPECT_EQ(alphaOf("Wall/Brick"), a);
    EXPECT_EQ(alphaOf("Extra", 0), a);
    EXPECT_EQ(alphaOf("Extra", 1), a);
    EXPECT_EQ(fade("Wall").customMeshes[0].CustomMeshMaterials.size(), 2u);
}

struct LayoutCase {
    const char* name;
    std::string object;
    const char* fault;  // nullptr: a good layout
};

class SetAlphaLayoutTest : public SetAlphaTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SetAlphaLayoutTest, OneRendererPerDirectChild) {
    const LayoutCase& c = GetParam();
    // Built directly through the loader so that the result and its error texts can be inspected.
    const BuildResult r =
        engine.sceneLoader().buildText(engine.world(), R"({"objects": [)" + c.object + "]}", "layout.json");
    std::string errors;
    for (const auto& e : r.errors) errors += e + "\n";
    if (!c.fault) {
        EXPECT_TRUE(r.ok) << errors;
        // Leaves before the searches below, which must not be given a null fault.
        return;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(errors.find("SetAlpha"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.fault), std::string::npos) << errors;
}

const std::string kFade = R"({"type": "SetAlpha", "fields": {"skinType": "MeshRenderer"}})";

// The two "only 1 direct children" cases each have two renderers under one direct child: the
// object's own plus A's, or A's plus Deep's. In the last case the count fits, but child 0 has no
// renderer. The good layout shows that a bare child is accepted after those that have one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SetAlphaLayoutTest,
    ::testing::Values(LayoutCase{"OnePerChild",
                                 R"({"name": "G", "components": [)" + kFade + R"(], "children": [)" +
                                     child("A", kMesh) + ", " + child("B", kMesh) + ", " + child("Empty", "") + "]}",
                                 nullptr},
                      LayoutCase{"ARendererOnTheObjectItself",
                                 R"({"name": "G", "components": [)" + std::string(kMesh) + ", " + kFade +
                                     R"(], "children": [)" + child("A", kMesh) + "]}",
                                 "only 1 direct children"},
                      LayoutCase{"AGrandchildRenderer",
                                 R"({"name": "G", "components": [)" + kFade +
                                     R"(], "children": [{"name": "A", "components": [)" + kMesh +
                                     R"(], "children": [)" + child("Deep", kMesh) + "]}]}",
                                 "only 1 direct children"},
                      LayoutCase{"AChildWithoutItsRenderer",
                                 R"({"name": "G", "components": [)" + kFade + R"(], "children": [)" +
                                     child("Bare", "") + ", " + child("B", kMesh) + "]}",
                                 "direct child 0 'Bare'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::test
