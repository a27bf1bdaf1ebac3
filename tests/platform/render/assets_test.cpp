// Render data assets: the built-in meshes and their bounds, meshes and materials loaded
// by name or written inline, textures, the per-renderer material copies, and the load
// errors of bad render data (a mesh without vertices names its object).
#include "platform/data/assets.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Both parts have to occur in the same error, so an object's path from one message and a reason
// from another don't count as a match. With b left out, a alone decides, because an empty string
// is found in any string.
bool mentions(const std::vector<std::string>& errors, const std::string& a, const std::string& b = {}) {
    for (const auto& e : errors)
        if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
}

TEST(RenderMeshTest, PrimitivesHaveTheUsualSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        glm::vec3 extents;
    };
    // Extents are half sizes measured from the centre: the capsule and the cylinder are 2 high and
    // 1 wide, the plane is 10 by 10 with no height, and the quad is 1 by 1 with no depth.
    const Case cases[] = {{"Cube", {0.5f, 0.5f, 0.5f}},  {"Sphere", {0.5f, 0.5f, 0.5f}}, {"Capsule", {0.5f, 1, 0.5f}},
                          {"Cylinder", {0.5f, 1, 0.5f}}, {"Plane", {5, 0, 5}},           {"Quad", {0.5f, 0.5f, 0}}};
    for (const Case& c : cases) {
        PrimitiveType type;
        // A failed lookup has to end the test here, because type has no initial value and the next
        // line builds a mesh from it.
        ASSERT_TRUE(primitiveFromName(c.name, type)) << c.name;
        auto m = makePrimitive(type);
        EXPECT_EQ(m->name, c.name);
        ASSERT_GT(m->vertexCount(), 0) << c.name;
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        // The loop below reads three indices per step, so a count such as 10 would make its last
        // step read past the end of the list.
        ASSERT_EQ(m->triangles.size() % 3, 0u);
        EXPECT_NEAR(glm::length(m->bounds.center), 0.0f, 1e-4) << c.name;
        EXPECT_NEAR(glm::length(m->bounds.extents - c.extents), 0.0f, 1e-4) << c.name;
        // Every triangle winds so that cross(b−a, c−a) points out of the shape.
        for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
            const glm::vec3 a = m->vertices[std::size_t(m->triangles[t])];
            const glm::vec3 b = m->vertices[std::size_t(m->triangles[t + 1])];
            const glm::vec3 d = m->vertices[std::size_t(m->triangles[t + 2])];
            // The normal of the triangle's first corner stands in for the outward direction. This
            // is why the normals have to match the vertices in number, as compared above.
            const glm::vec3 out = m->normals[std::size_t(m->triangles[t])];
            // The comparison is strict, so a triangle with no area fails as well: its cross
            // product is zero, and so is the dot product.
            EXPECT_GT(glm::dot(glm::cross(b - a, d - a), out), 0.0f) << c.name << " triangle " << t / 3;
        }
    }
    PrimitiveType type;
    EXPECT_FALSE(primitiveFromName("Teapot", type));
}

TEST(RenderMeshTest, RoundPrimitivesDrawCoarserWhereTheyCoverFewPixels) {
    const auto sphere = makePrimitive(PrimitiveType::Sphere), capsule = makePrimitive(PrimitiveType::Capsule);
    const auto cube = makePrimitive(PrimitiveType::Cube);
    struct Case {
        const Mesh* mesh;
        float pixels;
        // The count has to lie above half of this limit too, so a limit of 64 accepts 33 to 64
        // triangles. A mesh that became far too coarse would fail just like one that stayed too
        // fine.
        std::size_t atMost;  // triangles of what is drawn
        bool whole;          // the mesh itself
    };
    // The sphere rows straddle the switch to a coarser mesh: still whole at 96 pixels, reduced at
    // 60 and reduced again at 10. A size of 0 still yields something to draw, and the cube stays
    // whole even at 1 pixel.
    const Case cases[] = {{sphere.get(), 500, 768, true}, {sphere.get(), 96, 768, true}, {sphere.get(), 60, 160, false},
                          {sphere.get(), 10, 64, false},  {sphere.get(), 0, 64, false},  {capsule.get(), 10, 80, false},
                          {cube.get(), 1, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name + " at " + std::to_string(c.pixels) + " pixels");
        const Mesh* drawn = meshForSize(c.mesh, c.pixels);
        ASSERT_TRUE(drawn);
        // This compares addresses: a large size has to return the very mesh passed in, not an
        // equal copy of it.
        EXPECT_EQ(drawn == c.mesh, c.whole);
        EXPECT_LE(drawn->triangles.size() / 3, c.atMost);
        EXPECT_GT(drawn->triangles.size() / 3, c.atMost / 2);
        EXPECT_EQ(drawn->name, c.mesh->name);
        EXPECT_NEAR(drawn->bounds.extents.y, c.mesh->bounds.extents.y, 1e-5f) << "as tall as the whole mesh";
    }
    // A null mesh is accepted and comes back as null, so a caller can pass on a mesh that isn't
    // set.
    EXPECT_EQ(meshForSize(nullptr, 10), nullptr);
}

TEST(RenderMeshTest, BoundsFollowTheVerticesWhenRecalculated) {
    auto m = makePrimitive(PrimitiveType::Cube);
    // The corners at ±0.5 move to 9 and 11 in x and to ±1 in y and z, which gives the centre (10,
    // 0, 0) and extents of 1 expected below.
    for (glm::vec3& v : m->vertices) v = v * 2.0f + glm::vec3(10, 0, 0);
    // Bounds are stored, not worked out on reading, so code that edits vertices has to call
    // recalculateBounds() before it relies on them.
    EXPECT_EQ(m->bounds.extents, glm::vec3(0.5f));  // not yet
    m->recalculateBounds();
    EXPECT_NEAR(glm::length(m->bounds.center - glm::vec3(10, 0, 0)), 0.0f, 1e-5);
    EXPECT_NEAR(glm::length(m->bounds.extents - glm::vec3(1)), 0.0f, 1e-5);
    EXPECT_TRUE(m->bounds.contains({10.9f, 0.9f, -0.9f}));
    EXPECT_FALSE(m->bounds.contains({11.1f, 0, 0}));
}

// Gives a test its own content directory and the options to start an engine on it. The engines are
// locals of the tests, so a test can write its files first and create the engine afterwards.
class RenderAssetsTest : public ::testing::Test {
protected:
    RenderAssetsTest() {
        // The folders have to exist before the helpers run, because opening an output file doesn't
        // create missing directories.
        std::filesystem::create_directories(dir.path() / "materials");
        std::filesystem::create_directories(dir.path() / "meshes");
        std::filesystem::create_directories(dir.path() / "textures");
        options.contentDir = dir.path();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before an engine looks for it.
    void write(const std::string& relative, const std::string& text) { std::ofstream(dir.path() / relative) << text; }
    // A 2×1 picture (a red and a green pixel) as a PNG.
    void writePng(const std::string& relative) {
        // Four bytes per pixel, red, green, blue and alpha, for two pixels: one row is 8 bytes,
        // the stride passed to the writer below.
        const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255};
        ASSERT_TRUE(stbi_write_png((dir.path() / relative).c_str(), 2, 1, 4, rgba, 8));
    }
    // The name "room.json" is just a label for the text, as no such file is written. It comes back
    // at the front of the build errors, where the tests look for it.
    BuildResult build(Engine& e, const std::string& json, bool wake = true) {
        return e.sceneLoader().buildText(e.world(), json, "room.json", wake);
    }

    test::TempDir dir;
    EngineOptions options = test::quietOptions();
};

TEST_F(RenderAssetsTest, MaterialsLoadByNameWithTexturesAndNamedProperties) {
    writePng("textures/Wood.png");
    // The texture is given by its bare name, which resolves to textures/Wood.png. The colour has
    // three numbers, and the alpha is filled in as 1.
    write("materials/Wood.json", R"({"shader": "Standard", "color": [1, 0.5, 0.25], "mainTexture": "Wood",
      "mainTextureOffset": [0.5, 0], "colors": {"_EmissionColor": [0, 0, 0, 1]}, "floats": {"_Glossiness": 0.2}})");
    Engine engine(options);
    std::string error;
    auto m = engine.assets().get<Material>("Wood", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->color, glm::vec4(1, 0.5f, 0.25f, 1));
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->width, 2);
    EXPECT_EQ(m->mainTexture->height, 1);
    // 2 × 1 pixels with 4 channels make 8 entries.
    EXPECT_EQ(m->mainTexture->pixels.size(), 8u);
    EXPECT_EQ(m->mainTextureOffset, glm::vec2(0.5f, 0));
    EXPECT_EQ(m->getColor("_Color"), m->color);  // the main colour by its property name
    EXPECT_EQ(m->getTexture("_MainTex"), m->mainTexture);
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(m->hasProperty("_EmissionColor"));
    EXPECT_FALSE(m->hasProperty("_FogColor"));
    // Reading a colour that was never set is no error and gives zero in all four channels, so
    // hasProperty() is what tells a missing colour from a transparent black one.
    EXPECT_EQ(m->getColor("_FogColor"), glm::vec4(0));
    m->setColor("_FogColor", {1, 1, 1, 1});
    EXPECT_TRUE(m->hasProperty("_FogColor"));
    EXPECT_EQ(engine.assets().get<Material>("Wood"), m);  // loaded once, shared
}

// A failed load returns null and puts the reason in the caller's string. Each load has a string of
// its own, so one message can't hide another.
TEST_F(RenderAssetsTest, BadRenderAssetsAreErrorsNamingTheAsset) {
    write("textures/Broken.png", "not a picture");
    write("materials/Glass.json", R"({"colour": [1, 1, 1]})");
    // The material itself is well formed and fails through its texture. Its error has to name
    // "Broken", so that the reader is led to the picture and not just to the material.
    write("materials/Tinted.json", R"({"mainTexture": "Broken"})");
    write("meshes/Empty.json", R"({"vertices": [], "triangles": []})");
    // Three vertices allow the indices 0 to 2, so the 3 is the first value out of range.
    write("meshes/Torn.json", R"({"vertices": [[0,0,0], [1,0,0], [0,1,0]], "triangles": [0, 1, 3]})");
    Engine engine(options);
    struct Case {
        std::string error;
        std::string expected;
    };
    std::string e1, e2, e3, e4, e5, e6;
    EXPECT_FALSE(engine.assets().get<Texture>("Broken", e1));
    EXPECT_FALSE(engine.assets().get<Material>("Glass", e2));
    EXPECT_FALSE(engine.assets().get<Material>("Tinted", e3));
    EXPECT_FALSE(engine.assets().get<Mesh>("Empty", e4));
    EXPECT_FALSE(engine.assets().get<Mesh>("Torn", e5));
    EXPECT_FALSE(engine.assets().get<Material>("Absent", e6));
    const Case cases[] = {{e1, "texture \"Broken\""},
                          {e1, "not a PNG or JPEG image"},
                          {e2, "Glass.json"},
                          {e2, "unknown material key \"colour\""},
                          {e3, "texture \"Broken\""},
                          {e4, "mesh \"Empty\": the mesh has no vertices"},
                          {e5, "index 3 is outside the 3 vertices"},
                          {e6, "material \"Absent\": no file"}};
    for (const Case& c : cases) EXPECT_NE(c.error.find(c.expected), std::string::npos) << c.error;
}

TEST_F(RenderAssetsTest, AMeshWithoutVerticesFailsTheSceneNamingTheObject) {
    Engine engine(options);
    auto empty = std::make_shared<Mesh>();
    empty->name = "Generated";
    // Registers a mesh made in code under a name, so that scene data can refer to it like one
    // loaded from a file.
    engine.assets().add("Generated", empty);
    // The empty mesh arrives by two routes, written inline on Shelf and by name on Doll. Box is
    // valid and has to add no error.
    BuildResult r = build(engine, R"({"objects": [{"name": "Room", "children": [
      {"name": "Shelf", "components": [{"type": "MeshFilter", "fields": {"mesh": {"vertices": [], "triangles": []}}}]},
      {"name": "Doll", "components": [{"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "Generated"}}]},
      {"name": "Box", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]}]}]})");
    EXPECT_FALSE(r.ok);
    // Two errors mean that the build went on past the first bad object and reported both in one
    // run.
    EXPECT_EQ(r.errors.size(), 2u) << ::testing::PrintToString(r.errors);
    EXPECT_TRUE(mentions(r.errors, "room.json: Room/Shelf", "the mesh has no vertices"));
    EXPECT_TRUE(mentions(r.errors, "room.json: Room/Doll", "mesh \"Generated\" has no vertices"));
    // A failed build leaves nothing behind: the valid Box and the parent Room are gone too.
    EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST_F(RenderAssetsTest, RenderersCopyTheirMaterialOnFirstUseAndShareItOtherwise) {
    write("materials/Doll.json", R"({"color": [1, 1, 1, 1]})");
    write("materials/DollNew.json", R"({"color": [0, 0, 1, 1]})");
    Engine engine(options);
    // A and B both name "Doll", so a change made through A that leaked into the asset would show
    // up on B.
    BuildResult r = build(engine, R"({"objects": [
      {"name": "A", "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
                                   {"type": "MeshRenderer", "fields": {"materials": ["Doll", {"color": [0, 1, 0]}]}}]},
      {"name": "B", "components": [{"type": "SkinnedMeshRenderer", "fields": {"materials": ["Doll"], "sharedMesh": "Capsule"}}]}]})");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    auto* a = r.roots[0]->getComponent<Renderer>();
    auto* b = r.roots[1]->getComponent<Renderer>();
    auto shared = engine.assets().get<Material>("Doll");
    // Asking for the shared material makes no copy: the renderer holds the same object that the
    // asset lookup returns.
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(a->materials[1]->color, glm::vec4(0, 1, 0, 1));  // inline, alpha 1 by default

    // The first call to material() puts a copy into A's slot and returns it, so the red written
    // next stays with A.
    auto mine = a->material();
    mine->color = {1, 0, 0, 1};
    EXPECT_EQ(mine->name, "Doll (Instance)");
    EXPECT_EQ(a->material(), mine);                       // made once
    EXPECT_EQ(shared->color, glm::vec4(1));               // the asset is untouched
    EXPECT_EQ(b->sharedMaterial()->color, glm::vec4(1));  // and so is the other renderer

    b->setSharedMaterial(engine.assets().get<Material>("DollNew"));
    EXPECT_EQ(b->sharedMaterial()->color, glm::vec4(0, 0, 1, 1));
    // No copy is made for B up to this point, so the write goes straight into the asset. The
    // lookup below has to come before instanceMaterials(), which would cut that link.
    b->sharedMaterial()->color.a = 0.5f;  // a shared change reaches every user of the asset
    EXPECT_FLOAT_EQ(engine.assets().get<Material>("DollNew")->color.a, 0.5f);
    // Replaces B's materials with copies of its own, one for its single slot. From then on
    // sharedMaterial() returns the copy, as the next line shows.
    EXPECT_EQ(b->instanceMaterials().size(), 1u);
    EXPECT_NE(b->sharedMaterial(), engine.assets().get<Material>("DollNew"));

    // World bounds of the quad renderer.
    r.roots[0]->transform().setPosition({3, 0, 0});
    // The bounds follow the transform at once, with no frame run in between: moved to x = 3, the
    // quad spans 2.5 to 3.5.
    const Bounds wb = a->bounds();
    EXPECT_NEAR(glm::length(wb.center - glm::vec3(3, 0, 0)), 0.0f, 1e-5);
    EXPECT_NEAR(wb.extents.x, 0.5f, 1e-5);
}

}  // namespace
}  // namespace hb
