// The project's collision matrix from settings.json: named layer pairs pass through each
// other (a character no longer meets a collider of the other layer), and a bad entry is
// an error naming the file, the entry and what is wrong, while the good ones still apply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

TEST(LayerCollisionSettingsTest, NamedPairsPassThroughAndBadEntriesAreNamed) {
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.json") << R"({"layers": {"Carried": 9},
        "ignoreLayerCollisions": [["Ignore Raycast", "Carried"], ["Carried", "Nowhere"], ["Default"], 7]})";
    std::ofstream(dir.path() / "build.json") << R"({"scenes": []})";
    EngineOptions o = test::quietOptions();
    o.contentDir = dir.path();
    Engine engine(o);
    const std::vector<std::string> errors = engine.loadContent();
    const std::string at = (dir.path() / "settings.json").string() + ": ignoreLayerCollisions";
    EXPECT_EQ(errors, (std::vector<std::string>{at + "[1]: names a layer that is not defined",
                                                at + "[2]: must be a pair of layer names",
                                                at + "[3]: must be a pair of layer names"}));
    EXPECT_TRUE(engine.physics().getIgnoreLayerCollision(2, 9));
    EXPECT_TRUE(engine.physics().getIgnoreLayerCollision(9, 2));
    EXPECT_FALSE(engine.physics().getIgnoreLayerCollision(0, 9));
}

}  // namespace
}  // namespace hb
