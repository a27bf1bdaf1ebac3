// Shared helpers of the camera and controls tests: a fresh headless engine with the
// camera types registered, a scene from a JSON string and a few lookups.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "camera/camera_types.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb::test {

class CameraFixture : public ::testing::Test {
protected:
    CameraFixture() { registerCameraTypes(); }

    void build(const std::string& json) { buildScene(engine, json); }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    glm::vec3 position(const std::string& path) { return object(path).transform().position(); }
    int count(LogLevel level) {
        int n = 0;
        // Adds each comparison as 0 or 1, so only lines of exactly this level count, not more
        // severe ones.
        for (const auto& l : engine.log().lines()) n += l.level == level;
        return n;
    }

    Engine engine{quietOptions()};
};

#define EXPECT_VEC3_NEAR(actual, expected, tol)         \
    do {                                                \
        const glm::vec3 a_ = (actual), e_ = (expected); \
        EXPECT_NEAR(a_.x, e_.x, tol) << "x";            \
        EXPECT_NEAR(a_.y, e_.y, tol) << "y";            \
        EXPECT_NEAR(a_.z, e_.z, tol) << "z";            \
    } while (0)

}  // namespace hb::test
