// What the render list gathers each frame for the drawing backend: the mesh a mesh
// renderer finds on its object as that object's MeshFilter changes.
#include "platform/render/render_list.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

TEST(RenderListTest, AMeshRendererDrawsTheMeshOfTheMeshFilterItsObjectHasNow) {
    Engine engine{test::quietOptions()};
    auto roots = test::buildScene(engine, R"({"objects": [{"name": "Box", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    GameObject& box = *roots[0];
    RenderList list;
    auto drawnMeshes = [&] {
        list.gather(engine.render());
        std::vector<const Mesh*> meshes;
        for (const DrawItem& d : list.draws) meshes.push_back(d.mesh);
        return meshes;
    };
    const Mesh* cube = box.getComponent<MeshFilter>()->mesh.get();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(drawnMeshes(), std::vector<const Mesh*>{cube});

    // Its filter gone: nothing to draw, and no stale mesh.
    engine.world().destroy(*box.getComponent<MeshFilter>());
    engine.runFrames(1);
    EXPECT_TRUE(drawnMeshes().empty());

    // A new filter is found, and a change of its mesh is seen at once.
    auto* filter = box.addComponent<MeshFilter>();
    filter->mesh = std::make_shared<Mesh>(*cube);
    EXPECT_EQ(drawnMeshes(), std::vector<const Mesh*>{filter->mesh.get()});
    filter->mesh = nullptr;
    EXPECT_TRUE(drawnMeshes().empty());
}

}  // namespace
}  // namespace hb
