// The generated house (tools/gen_house.py): every house mesh is placed by the House
// template, loads as the game loads meshes, and the whole house stays within its
// triangle and draw-call budgets for the software renderer; the shell is lit by its
// baked lightmap, each mesh in a place of the atlas of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/gltf.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(HB_SOURCE_DIR) / "content";

// Every (mesh, material) pair the House template draws, counting each pair once: the
// renderer draws all renderers of a pair as one instanced call.
void collect(const nlohmann::json& object, std::set<std::pair<std::string, std::string>>& pairs) {
    std::string mesh, material;
    for (const auto& c : object.value("components", nlohmann::json::array())) {
        const auto fields = c.value("fields", nlohmann::json::object());
        if (c.value("type", "") == "MeshFilter") mesh = fields.value("mesh", "");
        if (c.value("type", "") == "MeshRenderer" && fields.contains("materials")) material = fields["materials"][0];
    }
    if (!mesh.empty()) pairs.insert({mesh, material});
    for (const auto& child : object.value("children", nlohmann::json::array())) collect(child, pairs);
}

TEST(HouseContent, EveryHouseMeshIsPlacedLoadsAndTheHouseKeepsItsBudgets) {
    std::ifstream in(kContent / "templates" / "House.json");
    ASSERT_TRUE(in) << "content/templates/House.json";
    const auto house = nlohmann::json::parse(in);
    std::set<std::pair<std::string, std::string>> pairs;
    collect(house.at("object"), pairs);

    std::set<std::string> placed;
    std::size_t triangles = 0;
    for (const auto& [mesh, material] : pairs) {
        placed.insert(mesh);
        EXPECT_TRUE(fs::is_regular_file(kContent / "materials" / (material + ".json")))
            << mesh << " draws with " << material;
        hb::Mesh m;
        std::string why;
        ASSERT_TRUE(hb::readGltfMesh(kContent / "meshes" / (mesh + ".glb"), m, why)) << mesh << ": " << why;
        EXPECT_EQ(m.normals.size(), m.vertices.size()) << mesh;
        EXPECT_EQ(m.uv.size(), m.vertices.size()) << mesh;
        triangles += m.triangles.size() / 3;
    }
    // A file the template does not place is a leftover of an older house.
    for (const auto& e : fs::directory_iterator(kContent / "meshes")) {
        const std::string name = e.path().stem().string();
        if (name.rfind("house_", 0) == 0) {
            EXPECT_TRUE(placed.count(name)) << name << " is not placed by the House template";
        }
    }
    // Counted once per kind: a whole floor in view stays far below these (the modelled
    // furniture is about 12,000 of them).
    EXPECT_LE(triangles, 16000u);
    EXPECT_LE(pairs.size(), 100u) << "draw calls of the house at most";
}

// Every shell renderer of the template, with its mesh.
void shell(const nlohmann::json& object, std::vector<std::pair<std::string, nlohmann::json>>& out) {
    std::string mesh;
    for (const auto& c : object.value("components", nlohmann::json::array())) {
        const auto fields = c.value("fields", nlohmann::json::object());
        if (c.value("type", "") == "MeshFilter") mesh = fields.value("mesh", "");
        if (c.value("type", "") == "MeshRenderer" && mesh.rfind("house_shell_", 0) == 0) out.push_back({mesh, fields});
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) shell(child, out);
}

TEST(HouseContent, TheShellIsLitByItsLightmapEachMeshInAPlaceOfTheAtlasOfItsOwn) {
    std::ifstream in(kContent / "templates" / "House.json");
    ASSERT_TRUE(in);
    std::vector<std::pair<std::string, nlohmann::json>> renderers;
    shell(nlohmann::json::parse(in).at("object"), renderers);
    ASSERT_GT(renderers.size(), 20u);
    std::string why;
    ASSERT_TRUE(hb::loadTexture(kContent, "house_lightmap", why)) << why;
    std::vector<std::array<float, 4>> places;
    for (const auto& [mesh, fields] : renderers) {
        if (fields["materials"][0] == "HouseWindowMoon") continue;  // unlit glass
        EXPECT_EQ(fields.value("lightmap", ""), "house_lightmap") << mesh;
        ASSERT_TRUE(fields.contains("lightmapScaleOffset")) << mesh;
        const auto st = fields["lightmapScaleOffset"].get<std::array<float, 4>>();
        EXPECT_GT(st[0], 0) << mesh;
        EXPECT_GT(st[1], 0) << mesh;
        EXPECT_LE(st[0] + st[2], 1.0f + 1e-5f) << mesh;
        EXPECT_GE(st[3], -1e-5f) << mesh;
        EXPECT_LE(st[1] + st[3], 1.0f + 1e-5f) << mesh;
        for (const auto& o : places) {
            const bool apart = st[2] >= o[2] + o[0] - 1e-5f || o[2] >= st[2] + st[0] - 1e-5f ||
                               st[3] >= o[3] + o[1] - 1e-5f || o[3] >= st[3] + st[1] - 1e-5f;
            EXPECT_TRUE(apart) << mesh << " overlaps another mesh's place in the atlas";
        }
        places.push_back(st);
        hb::Mesh m;
        ASSERT_TRUE(hb::readGltfMesh(kContent / "meshes" / (mesh + ".glb"), m, why)) << mesh << ": " << why;
        ASSERT_EQ(m.uv2.size(), m.vertices.size()) << mesh << " has no lightmap coordinates";
        for (const auto& t : m.uv2) {
            EXPECT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1) << mesh;
            if (!(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1)) break;
        }
    }
}

// The footsteps sound as the floor they land on: the ground of the kitchen and of the
// washroom is a collider tagged "Tiles", the rest of the ground floor's boards are not.
TEST(HouseContent, TheTiledRoomsGroundIsTaggedForTheFootsteps) {
    std::ifstream in(kContent / "templates" / "House.json");
    const auto house = nlohmann::json::parse(in)["object"];
    // the tag of the ground collider whose top (y = 0) is under (x, z)
    auto groundTag = [&](float x, float z) {
        std::vector<std::string> tags;
        for (const auto& part : house["children"])
            for (const auto& c : part.value("children", nlohmann::json::array())) {
                if (!c.contains("position") || !c.contains("components")) continue;
                const auto& box = c["components"][0];
                if (box.value("type", "") != "BoxCollider") continue;
                const auto p = c["position"], size = box["fields"]["size"];
                const float top = float(p[1]) + float(size[1]) / 2;
                if (std::abs(top) < 1e-3f && std::abs(x - float(p[0])) < float(size[0]) / 2 &&
                    std::abs(z - float(p[2])) < float(size[2]) / 2)
                    tags.push_back(c.value("tag", "Untagged"));
            }
        return tags;
    };
    struct Spot {
        const char* room;
        float x, z;
        const char* tag;
    };
    for (const Spot& s :
         {Spot{"kitchen", 2, 8, "Tiles"}, Spot{"washroom", 10, 1.5f, "Tiles"}, Spot{"hall", 6, 2, "Untagged"},
          Spot{"living room", 2, 3, "Untagged"}, Spot{"bedroom", 10, 7, "Untagged"}}) {
        EXPECT_EQ(groundTag(s.x, s.z), std::vector<std::string>{s.tag}) << s.room;
    }
}

// Every piece of furniture the template gives a collider, with its mesh: the mesh's
// footprint lies within the collider's but for knobs and handles, so that nobody walks
// into a drawn corner that does not stop them.
void footprints(const nlohmann::json& object, int& checked) {
    std::string mesh;
    nlohmann::json collider;
    for (const auto& c : object.value("components", nlohmann::json::array())) {
        const auto fields = c.value("fields", nlohmann::json::object());
        if (c.value("type", "") == "MeshFilter") mesh = fields.value("mesh", "");
        if (c.value("type", "") == "BoxCollider" && !fields.value("isTrigger", false)) collider = fields;
    }
    if (!mesh.empty() && !collider.is_null()) {
        hb::Mesh m;
        std::string why;
        ASSERT_TRUE(hb::readGltfMesh(kContent / "meshes" / (mesh + ".glb"), m, why)) << mesh << ": " << why;
        const auto scale = object.value("scale", std::array<float, 3>{1, 1, 1});
        const auto size = collider.at("size").get<std::array<float, 3>>();
        const auto centre = collider.value("center", std::array<float, 3>{0, 0, 0});
        constexpr float kHandles = 0.05f;  // metres a knob or a handle may stand proud
        for (int axis : {0, 2}) {
            float lo = 1e9f, hi = -1e9f;
            for (const auto& v : m.vertices) {
                lo = std::min(lo, v[axis] * scale[axis]);
                hi = std::max(hi, v[axis] * scale[axis]);
            }
            EXPECT_GE(lo, centre[axis] - size[axis] / 2 - kHandles) << object.value("name", "") << " (" << mesh << ")";
            EXPECT_LE(hi, centre[axis] + size[axis] / 2 + kHandles) << object.value("name", "") << " (" << mesh << ")";
        }
        ++checked;
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) footprints(child, checked);
}

TEST(HouseContent, EveryCollidingPieceIsDrawnWithinItsColliderOnTheFloor) {
    std::ifstream in(kContent / "templates" / "House.json");
    ASSERT_TRUE(in);
    int checked = 0;
    footprints(nlohmann::json::parse(in).at("object"), checked);
    EXPECT_GT(checked, 30);
}

}  // namespace
