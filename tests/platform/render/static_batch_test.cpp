// Static batches as the render list gathers them: renderers marked isStatic that share a
// material, a layer and a grid cell are one item whose mesh holds them all; what changes at
// run time takes a renderer out (drawn alone) and puts it back when it is as it was.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render.h"
#include "platform/render/render_list.h"
#include "platform/render/renderers.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

class StaticBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Crate", "Glass"}) {
            auto m = std::make_shared<Material>();
            m->name = name;
            if (std::string(name) == "Glass") m->color.a = 0.5f;
            engine.assets().add<Material>(name, m);
        }
    }
    // A static cube (unless `flag` says otherwise) named `name` at x, z with `material`.
    static std::string cube(const std::string& name, float x, float z, const char* material = "Crate",
                            const char* flag = R"(, "isStatic": true)") {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
               R"(], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
               {"type": "MeshRenderer", "fields": {"materials": [")" +
               material + "\"]" + flag + "}}]}";
    }
    void build(const std::string& objects) { test::buildScene(engine, R"({"objects": [)" + objects + "]}"); }
    // The items gathered now: for each, the number of cubes it draws (a batch's vertices / 24).
    std::vector<int> items() {
        list.gather(engine.render());
        std::vector<int> out;
        for (const DrawItem& d : list.draws) out.push_back(d.batch ? d.mesh->vertexCount() / 24 : 0);
        return out;
    }
    MeshRenderer& renderer(const char* name) { return *engine.world().find(name)->getComponent<MeshRenderer>(); }

    Engine engine{test::quietOptions()};
    RenderList list;
};

TEST_F(StaticBatchTest, RenderersSharingAMaterialAndACellAreOneItemInWorldSpace) {
    build(cube("A", 1, 1) + "," + cube("B", 3, 1) + "," + cube("C", 5, 2) + "," + cube("Far", 41, 1) + "," +
          cube("Moving", 2, 2, "Crate", "") + "," + cube("Glassy", 4, 4, "Glass"));
    // A, B and C in one batch, Far in a cell of its own; the moving and the transparent cube alone.
    std::vector<int> got = items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{0, 0, 1, 3}));
    for (const DrawItem& d : list.draws) {
        if (!d.batch) continue;
        EXPECT_EQ(d.renderer, nullptr);
        EXPECT_EQ(d.material, renderer("A").materials[0].get());
        EXPECT_EQ(d.model, glm::mat4(1)) << "the batch's mesh is in world space";
        if (d.mesh->vertexCount() == 72) {
            EXPECT_NEAR(d.mesh->bounds.min().x, 0.5f, 1e-5f);
            EXPECT_NEAR(d.mesh->bounds.max().x, 5.5f, 1e-5f);
            EXPECT_NEAR(d.mesh->bounds.max().z, 2.5f, 1e-5f);
        }
    }
}

TEST_F(StaticBatchTest, AChangedRendererLeavesItsBatchAndComesBackAsItWas) {
    build(cube("A", 1, 1) + "," + cube("B", 3, 1) + "," + cube("C", 5, 1));
    auto highlight = std::make_shared<Material>();
    highlight->shader = "Highlight";
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> items;  // the batch first, then what is drawn alone
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, {3}},
        {"a highlight slot", [&] { renderer("B").materials.push_back(highlight); }, {2, 0, 0}},
        {"the highlight off", [&] { renderer("B").materials.pop_back(); }, {3}},
        {"disabled", [&] { renderer("C").setEnabled(false); }, {2}},
        {"enabled", [&] { renderer("C").setEnabled(true); }, {3}},
        {"deactivated", [&] { engine.world().find("A")->setActive(false); }, {2}},
        {"a material of its own",
         [&] {
             renderer("B").material()->color = {0, 1, 0, 1};
         },
         {1, 0}},
        {"destroyed", [&] { engine.world().destroy(*engine.world().find("B")); }, {1}},
    };
    for (const Step& s : steps) {
        s.change();
        engine.runFrames(1);
        EXPECT_EQ(items(), s.items) << s.what;
    }
}

}  // namespace
}  // namespace hb
