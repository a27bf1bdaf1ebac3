// The generated house (tools/gen_house.py): every house mesh is placed by the House
// template, loads as the game loads meshes, and the whole house stays within its
// triangle and draw-call budgets for the software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/render/gltf.h"
#include "platform/render/mesh.h"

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
        EXPECT_TRUE(fs::is_regular_file(kContent / "materials" / (material + ".json"))) << mesh << " draws with " << material;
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
    // Counted once per kind: a whole floor in view stays far below these.
    EXPECT_LE(triangles, 8000u);
    EXPECT_LE(pairs.size(), 100u) << "draw calls of the house at most";
}

}  // namespace
