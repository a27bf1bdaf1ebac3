// glTF import: a skinned quad written with tinygltf comes back in the game's frame
// (X mirrored, winding and bind poses with it), a second mesh is the first's coarser
// version where the first says so, and a broken file stands in as a placeholder with
// its name in the log. A file's animations come back mirrored the same way, named by
// their joints' paths, and an animator plays them as clips.
#include "platform/render/gltf.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/transform.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Appends `data` to the model's one buffer and describes it with a new view and accessor, whose
// index it returns for a primitive, skin or sampler to refer to. `m.buffers` must already have an
// entry and `data` must not be empty. `T` has to match `componentType`, since the bytes are copied
// as they are. No padding goes in between blocks, so callers add them in an order that keeps each
// one aligned to its component size.
template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& data, int componentType, int type) {
    tinygltf::Buffer& b = m.buffers[0];
    // Taken before the resize: the old end of the buffer is where this block starts.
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
    // An accessor counts whole elements, not numbers: 12 floats read as VEC3 give 4 vertices, 16
    // as MAT4 give one matrix.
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
    // Two triangles, both counter-clockwise seen from +Z: 0, 1, 2 and 1, 3, 2. The import test
    // looks for them the other way round.
    p.indices =
        addAccessor<std::uint16_t>(m, {0, 1, 2, 1, 3, 2}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Skin skin;
    // An index into `m.nodes`, where the joint comes second, after the body that carries the mesh
    // and the skin.
    skin.joints = {1};
    // glTF stores matrices column by column, so the 2 in the thirteenth place is the X of the
    // translation.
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
    // Rounds the buffer up to a multiple of 4 bytes, the alignment of a chunk in a binary glTF
    // file.
    m.buffers[0].data.resize((m.buffers[0].data.size() + 3) / 4 * 4);
    tinygltf::TinyGLTF writer;
    // The last `true` asks for the binary form, with the buffer inside the .glb. A failed ASSERT
    // leaves only this helper; the calling test runs on and fails at its own read.
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, false, false, true));
}

// A skeleton under an armature node (Rig → root → arm, the two joints of a skin) with one
// animation, "wave": the arm turns 90° about Z (linear), the root steps up by 1 at 1 s.
void writeWavingArm(const std::filesystem::path& file) {
    tinygltf::Model m;
    m.buffers.resize(1);
    tinygltf::Node rig, root, arm;
    rig.name = "Rig";
    rig.children = {1};
    root.name = "root";
    root.children = {2};
    arm.name = "arm";
    arm.translation = {0.5, 0, 0};
    // The order sets the numbers used everywhere below: 0 is the rig, 1 the root, 2 the arm. The
    // skin lists only 1 and 2, which is what makes the root the top of the joint paths.
    m.nodes = {rig, root, arm};
    tinygltf::Skin skin;
    skin.joints = {1, 2};
    m.skins.push_back(skin);
    m.scenes.resize(1);
    m.scenes[0].nodes = {0};
    // Sine and cosine of 45°, half of the 90° turn, as a quaternion needs.
    const float s = std::sqrt(0.5f);
    tinygltf::Animation a;
    a.name = "wave";
    const int times = addAccessor<float>(m, {0, 1}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR);
    tinygltf::AnimationSampler turn, step;
    // Both samplers share one accessor of key times, 0 and 1 s, so each output must hold exactly
    // two values.
    turn.input = step.input = times;
    turn.interpolation = "LINEAR";
    // glTF puts a quaternion's w last: 0, 0, 0, 1 is no turn and 0, 0, s, s is 90° about Z.
    turn.output = addAccessor<float>(m, {0, 0, 0, 1, 0, 0, s, s}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4);
    step.interpolation = "STEP";
    // The x stays at 0.25 in both keys so that mirroring shows in a value, while y jumps from 0 to
    // 1 to show the step.
    step.output = addAccessor<float>(m, {0.25f, 0, 0, 0.25f, 1, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
    a.samplers = {turn, step};
    tinygltf::AnimationChannel c0, c1;
    c0.sampler = 0;
    c0.target_node = 2;
    c0.target_path = "rotation";
    c1.sampler = 1;
    c1.target_node = 1;
    c1.target_path = "translation";
    a.channels = {c0, c1};
    m.animations.push_back(a);
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, false, false, true));
}

// Reads the file without an engine, so the channels are seen as the importer leaves them, in the
// file's order: the arm's turn first, then the root's step.
TEST(GltfImportTest, AnimationsComeBackInTheGamesFrameNamedByTheirJointsPaths) {
    TempDir dir;
    writeWavingArm(dir.path() / "arm.glb");
    std::vector<GltfAnimation> anims;
    std::string error;
    ASSERT_TRUE(readGltfAnimations(dir.path() / "arm.glb", anims, error)) << error;
    ASSERT_EQ(anims.size(), 1u);
    EXPECT_EQ(anims[0].name, "wave");
    EXPECT_FLOAT_EQ(anims[0].length, 1.0f);
    ASSERT_EQ(anims[0].channels.size(), 2u);
    const GltfChannel& turn = anims[0].channels[0];
    EXPECT_EQ(turn.nodePath, "root/arm") << "from the skin's top joint: the armature node is not a part of it";
    EXPECT_EQ(turn.kind, GltfChannel::Kind::Rotation);
    const float s = std::sqrt(0.5f);
    ASSERT_EQ(turn.values.size(), 2u);
    EXPECT_EQ(turn.values[1], glm::vec4(0, 0, -s, s)) << "a turn about Z runs the other way with X mirrored";
    const GltfChannel& step = anims[0].channels[1];
    EXPECT_EQ(step.nodePath, "root");
    // Two keys become three: the first value at 0 s, the same value again at 1 s, then the new one
    // also at 1 s. Played linearly, that gives a jump.
    EXPECT_EQ(step.times, (std::vector<float>{0, 1, 1})) << "a step holds its value up to the next key";
    EXPECT_EQ(step.kind, GltfChannel::Kind::Translation);
    EXPECT_EQ(step.values[0], glm::vec4(-0.25f, 0, 0, 0)) << "and a translation's x changes sign";

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read below.
    std::ofstream(dir.path() / "broken.glb") << "not a glTF file";
    EXPECT_FALSE(readGltfAnimations(dir.path() / "broken.glb", anims, error));
    EXPECT_FALSE(error.empty());
}

// Takes the same animation through the scene loader and the animator: first played under a prefix,
// then with a node left out, then in clips that must be refused.
TEST(GltfImportTest, AnAnimatorPlaysAFilesAnimationOnTheBonesUnderItsPath) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "meshes");
    writeWavingArm(content.path() / "meshes" / "Arm.glb");
    EngineOptions o = quietOptions();
    o.contentDir = content.path();
    Engine engine(o);
    // "under" puts "Mesh" in front of the file's joint paths, so "root/arm" drives
    // "Mesh/root/arm", while the clip's own track finds "Lamp" straight from the animator's
    // object. The arm rests at x -0.5, the file's 0.5 mirrored.
    const char* scene = R"({"objects": [{"name": "Doll", "components": [{"type": "Animator", "fields": {"controller": {
        "states": [{"name": "Waving", "clip": {"gltf": "Arm", "animation": "wave", "under": "Mesh", "loop": false,
                    "tracks": [{"path": "Lamp", "property": "localScale", "keys": [{"t": 0, "v": [2, 2, 2]}]}]}}]}}}],
      "children": [{"name": "Lamp"}, {"name": "Mesh", "children": [{"name": "root", "children": [
        {"name": "arm", "position": [-0.5, 0, 0]}]}]}]}]})";
    auto roots = buildScene(engine, scene);
    ASSERT_EQ(roots.size(), 1u);
    Transform& doll = roots[0]->transform();
    Transform* arm = doll.find("Mesh/root/arm");
    Transform* root = doll.find("Mesh/root");
    ASSERT_TRUE(arm && root);
    engine.runSeconds(0.5);
    // The mirrored turn runs to -90°, so at 0.5 s it is at -45°, read back as 315°. The 3° of
    // slack is about a thirtieth of a second at 90° a second.
    EXPECT_NEAR(arm->localEulerAngles().z, 360 - 45, 3) << "half way through the turn";
    EXPECT_NEAR(root->localPosition().y, 0, 1e-5f) << "a step holds until its key";
    // 1.5 s in all, past the clip's 1 s. With "loop" false it rests on its last keys instead of
    // starting over.
    engine.runSeconds(1);
    EXPECT_NEAR(arm->localEulerAngles().z, 360 - 90, 1e-2f);
    EXPECT_NEAR(root->localPosition().y, 1, 1e-5f);
    EXPECT_EQ(doll.find("Lamp")->localScale(), glm::vec3(2)) << "the clip's own tracks play beside the file's";

    // "without" leaves a node to whatever else turns it.
    auto still = buildScene(engine, R"({"objects": [{"name": "Still", "components": [{"type": "Animator", "fields": {
        "controller": {"states": [{"name": "Waving", "clip": {"gltf": "Arm", "animation": "wave", "without": ["arm"]}}]}}}],
      "children": [{"name": "root", "children": [{"name": "arm"}]}]}]})");
    ASSERT_EQ(still.size(), 1u);
    engine.runSeconds(1.5);
    // There is no "under" here, so the paths start at the animator's own object. The root still
    // moves, which shows that only the arm was left out.
    EXPECT_NEAR(still[0]->transform().find("root")->localPosition().y, 1, 1e-5f);
    // `glm::quat` takes w first, unlike the file, so this is no rotation at all. The comparison is
    // exact because nothing may have written to the arm.
    EXPECT_EQ(still[0]->transform().find("root/arm")->localRotation(), glm::quat(1, 0, 0, 0));

    // A file or an animation that is not there fails the scene, naming the clip and what it has.
    struct Case {
        // The clip's JSON, spliced into an otherwise valid scene, and a piece of the message it
        // must cause.
        const char* clip;
        const char* expected;
    };
    // In turn: an unknown animation, a file that is not there, "gltf" without "animation", "under"
    // without "gltf", and "without" given as a string instead of a list.
    const Case cases[] = {
        {R"({"gltf": "Arm", "animation": "bow"})", R"("bow" is not in meshes/Arm.glb (it has wave))"},
        {R"({"gltf": "Leg", "animation": "wave"})", "Leg.glb"},
        {R"({"gltf": "Arm"})", R"(needs both "gltf")"},
        {R"({"under": "Mesh", "length": 1})", R"(only a clip with a "gltf" animation)"},
        {R"({"gltf": "Arm", "animation": "wave", "without": "arm"})", "without: expected a list of node names"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"objects": [{"name": "Doll", "components": [{"type": "Animator",
            "fields": {"controller": {"states": [{"name": "Waving", "clip": )") +
                                 c.clip + "}]}}}]}]}";
        BuildResult r = engine.sceneLoader().buildText(engine.world(), text, "doll.json", false);
        EXPECT_FALSE(r.ok) << c.clip;
        // One single message must open with the file and object, name the state and hold the
        // expected text. Parts spread over several messages do not count.
        bool found = false;
        for (const auto& e : r.errors)
            found = found || (e.find("doll.json: Doll") == 0 && e.find("Waving") != std::string::npos &&
                              e.find(c.expected) != std::string::npos);
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in:\n" << ::testing::PrintToString(r.errors);
    }
}

// Checks each kind of data that mirroring X touches. Triangles 0, 1, 2 and 1, 3, 2 swap their last
// two corners, or the faces would point the wrong way once mirrored.
TEST(GltfImportTest, ASkinnedQuadComesBackInTheGamesFrame) {
    TempDir dir;
    writeSkinnedQuad(dir.path() / "quad.glb");
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(readGltfMesh(dir.path() / "quad.glb", mesh, error)) << error;
    ASSERT_EQ(mesh.vertexCount(), 4);
    EXPECT_EQ(mesh.vertices[1], glm::vec3(-1, 0, 0)) << "X is mirrored";
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 2, 1, 1, 2, 3})) << "and the winding turned with it";
    // The file gives this vertex V = 1, counted from the top, which becomes 1 - 1 = 0.
    EXPECT_EQ(mesh.uv[0], glm::vec2(0, 0)) << "V from the bottom";
    // The file has no normals, so these four are made on import. Only the size of z is checked,
    // not which way it points.
    ASSERT_EQ(mesh.normals.size(), 4u);
    EXPECT_NEAR(std::abs(mesh.normals[0].z), 1, 1e-5f);
    ASSERT_EQ(mesh.bindposes.size(), 1u);
    // Column 3 of a glm matrix is its translation: the file's +2 in X comes back as -2.
    EXPECT_EQ(glm::vec3(mesh.bindposes[0][3]), glm::vec3(-2, 0, 0)) << "the bind pose mirrored too";
    ASSERT_EQ(mesh.boneWeights.size(), 4u);
    EXPECT_EQ(mesh.boneWeights[3], glm::vec4(1, 0, 0, 0));
    // The mirrored quad spans x -1 to 0 and y 0 to 1; bounds taken before mirroring would be
    // centred on x +0.5.
    EXPECT_EQ(mesh.bounds.center, glm::vec3(-0.5f, 0.5f, 0));
}

// A quad with a coarser version of one triangle; `below` is the first mesh's
// coarserBelow (absent when null), `second` whether the file has the second mesh.
void writeQuadWithCoarser(const std::filesystem::path& file, const tinygltf::Value& below, bool second) {
    tinygltf::Model m;
    m.buffers.resize(1);
    // Adds positions and indices to the shared buffer and returns a mesh that refers to them; the
    // caller decides whether it goes into the model.
    auto mesh = [&m](const std::vector<float>& positions, const std::vector<std::uint16_t>& indices) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.attributes["POSITION"] = addAccessor<float>(m, positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
        p.indices =
            addAccessor<std::uint16_t>(m, indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
        tinygltf::Mesh out;
        out.primitives.push_back(p);
        return out;
    };
    m.meshes.push_back(mesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 3, 2}));
    // A default-made Value has the null type and stands for a file that says nothing, so no extras
    // are written at all.
    if (below.Type() != tinygltf::NULL_TYPE)
        m.meshes[0].extras = tinygltf::Value(tinygltf::Value::Object{{"coarserBelow", below}});
    if (second) m.meshes.push_back(mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}));
    tinygltf::Node node;
    // Only the first mesh hangs on a node. The second is reached through its place in the mesh
    // list.
    node.mesh = 0;
    m.nodes = {node};
    m.scenes.resize(1);
    m.scenes[0].nodes = {0};
    // Needed with both meshes: 48 + 12 + 36 + 6 = 102 bytes, rounded up to 104.
    m.buffers[0].data.resize((m.buffers[0].data.size() + 3) / 4 * 4);
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, false, false, true));
}

TEST(GltfImportTest, TheSecondMeshIsTheCoarserVersionWhereTheFirstSaysBelowHowManyPixels) {
    TempDir dir;
    writeQuadWithCoarser(dir.path() / "lod.glb", tinygltf::Value(60.0), true);
    Mesh mesh;
    std::string error;
    ASSERT_TRUE(readGltfMesh(dir.path() / "lod.glb", mesh, error)) << error;
    EXPECT_EQ(mesh.triangles.size(), 6u);
    // An ASSERT, because the lines below reach through the pointer.
    ASSERT_TRUE(mesh.coarser);
    EXPECT_EQ(mesh.coarser->triangles.size(), 3u);
    EXPECT_EQ(mesh.coarser->vertices[1], glm::vec3(-1, 0, 0)) << "in the game's frame too";
    EXPECT_EQ(mesh.coarserBelow, 60);
    // 59 and 61 lie either side of the limit; which mesh a size of exactly 60 gets is left open.
    EXPECT_EQ(meshForSize(&mesh, 59), mesh.coarser.get());
    EXPECT_EQ(meshForSize(&mesh, 61), &mesh);

    writeQuadWithCoarser(dir.path() / "plain.glb", tinygltf::Value(), true);
    // `mesh` still holds the coarser version from lod.glb, so this also shows that a read replaces
    // what was there.
    ASSERT_TRUE(readGltfMesh(dir.path() / "plain.glb", mesh, error)) << error;
    EXPECT_FALSE(mesh.coarser) << "without coarserBelow a second mesh is no part of the first";

    // A file that asks for a coarser version it cannot give is refused, saying why.
    const struct {
        const char* name;
        tinygltf::Value below;
        bool second;
    } bad[] = {{"none.glb", tinygltf::Value(60.0), false},
               {"zero.glb", tinygltf::Value(0.0), true},
               {"text.glb", tinygltf::Value(std::string("far")), true}};
    for (const auto& c : bad) {
        writeQuadWithCoarser(dir.path() / c.name, c.below, c.second);
        // Emptied so that a message from the file before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(readGltfMesh(dir.path() / c.name, mesh, error)) << c.name;
        EXPECT_NE(error.find("coarserBelow"), std::string::npos) << c.name << ": " << error;
    }
}

// Sets three outcomes apart: a good file loads as itself, an unreadable one gives a placeholder
// and a log line, and a name with no file gives null and an error.
TEST(GltfImportTest, ABrokenFileIsLoggedByNameAndAPlaceholderStandsIn) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "meshes");
    writeSkinnedQuad(content.path() / "meshes" / "Doll.glb");
    {
        // Cut the file in half.
        std::ifstream in(content.path() / "meshes" / "Doll.glb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The half still starts with a valid header, so it fails later in reading than Rattle,
        // which is not glTF from its first byte.
        std::ofstream(content.path() / "meshes" / "Cot.glb", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::ofstream(content.path() / "meshes" / "Rattle.glb") << "not a glTF file";
    EngineOptions o = quietOptions();
    o.contentDir = content.path();
    Engine engine(o);
    std::string error;
    auto doll = engine.assets().get<Mesh>("Doll", error);
    ASSERT_TRUE(doll) << error;
    // The good file guards against a loader that hands out placeholders for everything.
    EXPECT_FALSE(doll->placeholder);
    for (const char* name : {"Cot", "Rattle"}) {
        auto m = engine.assets().get<Mesh>(name, error);
        ASSERT_TRUE(m) << name;
        EXPECT_TRUE(m->placeholder) << name;
        // Six faces with four corners each, 24 vertices, where the quad in the file has only 4.
        EXPECT_EQ(m->vertexCount(), 24) << "a cube";
        EXPECT_TRUE(engine.log().contains(std::string("mesh \"") + name + "\"")) << name;
    }
    EXPECT_FALSE(engine.assets().get<Mesh>("Missing", error)) << "no file at all stays a load error";
    EXPECT_NE(error.find("Missing"), std::string::npos);
}

}  // namespace
}  // namespace hb::test
