// Shared helpers of the engine tests: a fresh engine on a temp data folder, and a
// scene built from a JSON string.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/services/device.h"

namespace hb::test {

// A temp folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("hb-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline EngineOptions quietOptions(const std::filesystem::path& dataDir = {}) {
    EngineOptions o;
    o.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
    o.dataDir = dataDir;
    o.echoLog = false;
    o.reachability = Reachability::NotReachable;
    return o;
}

// Builds `json` into the engine's world; fails the test on any fault.
inline std::vector<GameObject*> buildScene(Engine& engine, const std::string& json) {
    BuildResult r = engine.sceneLoader().buildText(engine.world(), json, "test.json");
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    return r.roots;
}

}  // namespace hb::test
