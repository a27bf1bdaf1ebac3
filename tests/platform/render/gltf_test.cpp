// glTF import: a skinned quad written with tinygltf comes back in the game's frame
// (X mirrored, winding and bind poses with it), and a broken file stands in as a
// placeholder with its name in the log.
#include "platform/render/gltf.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>

#include "platform/data/assets.h"
#include "platform/render/mesh.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& data, int componentType, int type) {
    tinygltf::Buffer& b = m.buffers[0];
    const std::size_t offset = b.data.size();
    b.data.resize(offset + data.size() * sizeof(T));
    std::memcpy(&b.data[offset], data.data(), data.size() * sizeof(T));
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = data.size() * sizeof(T);
    m.bufferViews.push_back(v);
    tinygltf::Accessor a;
    a.bufferView = int(m.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    a.count = data.size() / std::size_t(tinygltf::GetNumComponentsInType(std::uint32_t(type)));
    m.accessors.push_back(a);
    return int(m.accessors.size()) - 1;
}

// A unit quad in the XY plane on one joint whose inverse bind matrix moves it by +2 in X.
void writeSkinnedQuad(const std::filesystem::path& file) {
    tinygltf::Model m;
    m.buffers.resize(1);
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] =
        addAccessor<float>(m, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    p.attributes["TEXCOORD_0"] =
        addAccessor<float>(m, {0, 1, 1, 1, 0, 0, 1, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
    p.attributes["JOINTS_0"] = addAccessor<std::uint16_t>(m, std::vector<std::uint16_t>(16, 0),
                                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4);
    p.attributes["WEIGHTS_0"] = addAccessor<float>(m, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
    p.indices =
        addAccessor<std::uint16_t>(m, {0, 1, 2, 1, 3, 2}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Skin skin;
    skin.joints = {1};
    skin.inverseBindMatrices = addAccessor<float>(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1},
                                                  TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4);
    m.skins.push_back(skin);
    tinygltf::Node body, joint;
    body.name = "Body";
    joint.name = "Joint";
    body.mesh = 0;
    body.skin = 0;
    m.nodes = {body, joint};
    m.scenes.resize(1);
    m.scenes[0].nodes = {0, 1};
    m.buffers[0].data.resize((m.buffers[0].data.size() + 3) / 4 * 4);
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, false, false, true));
}

TEST(GltfImportTest, ASkinnedQuadComesBackInTheGamesFrame) {
    TempDir dir;
    writeSkinnedQuad(dir.path() / "quad.glb");
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(readGltfMesh(dir.path() / "quad.glb", mesh, error)) << error;
    ASSERT_EQ(mesh.vertexCount(), 4);
    EXPECT_EQ(mesh.vertices[1], glm::vec3(-1, 0, 0)) << "X is mirrored";
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 2, 1, 1, 2, 3})) << "and the winding turned with it";
    EXPECT_EQ(mesh.uv[0], glm::vec2(0, 0)) << "V from the bottom";
    ASSERT_EQ(mesh.normals.size(), 4u);
    EXPECT_NEAR(std::abs(mesh.normals[0].z), 1, 1e-5f);
    ASSERT_EQ(mesh.bindposes.size(), 1u);
    EXPECT_EQ(glm::vec3(mesh.bindposes[0][3]), glm::vec3(-2, 0, 0)) << "the bind pose mirrored too";
    ASSERT_EQ(mesh.boneWeights.size(), 4u);
    EXPECT_EQ(mesh.boneWeights[3], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(mesh.bounds.center, glm::vec3(-0.5f, 0.5f, 0));
}

TEST(GltfImportTest, ABrokenFileIsLoggedByNameAndAPlaceholderStandsIn) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "meshes");
    writeSkinnedQuad(content.path() / "meshes" / "Doll.glb");
    {
        // Cut the file in half.
        std::ifstream in(content.path() / "meshes" / "Doll.glb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(content.path() / "meshes" / "Cot.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::ofstream(content.path() / "meshes" / "Rattle.glb") << "not a glTF file";
    EngineOptions o = quietOptions();
    o.contentDir = content.path();
    Engine engine(o);
    std::string error;
    auto doll = engine.assets().get<Mesh>("Doll", error);
    ASSERT_TRUE(doll) << error;
    EXPECT_FALSE(doll->placeholder);
    for (const char* name : {"Cot", "Rattle"}) {
        auto m = engine.assets().get<Mesh>(name, error);
        ASSERT_TRUE(m) << name;
        EXPECT_TRUE(m->placeholder) << name;
        EXPECT_EQ(m->vertexCount(), 24) << "a cube";
        EXPECT_TRUE(engine.log().contains(std::string("mesh \"") + name + "\"")) << name;
    }
    EXPECT_FALSE(engine.assets().get<Mesh>("Missing", error)) << "no file at all stays a load error";
    EXPECT_NE(error.find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace hb::test
