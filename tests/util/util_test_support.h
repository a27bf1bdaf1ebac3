// Shared helpers of the utility behaviour tests: a fresh headless engine with the
// utility types registered, and a few lookups.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"
#include "util/util_types.h"

namespace hb::test {

class UtilFixture : public ::testing::Test {
protected:
    UtilFixture() { registerUtilTypes(); }

    void build(const std::string& json) { buildScene(engine, json); }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool active(const std::string& path) { return object(path).activeSelf(); }
    bool exists(const std::string& path) { return engine.world().findByPath(path) != nullptr; }
    int errors() {
        int n = 0;
        for (const auto& l : engine.log().lines()) n += l.level == LogLevel::Error;
        return n;
    }

    Engine engine{quietOptions()};
};

}  // namespace hb::test
