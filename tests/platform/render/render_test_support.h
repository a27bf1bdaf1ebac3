// Render tests: an engine with a hidden window on a real OpenGL 3.3 core or OpenGL ES
// 3.0 context, and the pixels of its last frame. ./test runs them under Xvfb when
// there is no display; without one they are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/render/render_backend.h"
#include "tests/platform/test_support.h"

namespace hb::test {

// Both context kinds, both ways the draw's constants reach the fragment shaders and both
// ways frames reach the window: flat inputs from the vertex shader (the software
// rasteriser's own choice) and frames shown from a thread of their own on the desktop
// context, uniforms (a graphics chip's way) and frames shown by the game's thread (the
// default) on the OpenGL ES one.
struct ContextKind {
    const char* name;
    bool gles;
    int constantsPerVertex;
    int presentThread;
};
inline const ContextKind kContexts[] = {{"GL33", false, -1, 1}, {"GLES30", true, 0, 0}};

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    int sum() const { return r + g + b; }
};
inline void PrintTo(const ContextKind& k, std::ostream* os) { *os << k.name; }
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

class RenderTest : public ::testing::TestWithParam<ContextKind> {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override { start(1); }

    // `scale`: the 3D view's share of the window (1: every pixel drawn as it is; 0: the
    // renderer's own choice). Every pixel light slot is used, whatever the context.
    // `presentThread`: as EngineOptions has it; by default the context kind's.
    void start(float scale, int presentThread = -2) {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test runs the render tests under Xvfb";
        setenv("ALSOFT_DRIVERS", "null", 0);  // sound goes nowhere, quietly
        EngineOptions o = quietOptions();
        o.renderScale = scale;
        o.pixelLights = 4;
        o.headless = false;
        o.window.width = kWidth;
        o.window.height = kHeight;
        o.window.hidden = true;
        o.window.vsync = false;
        o.window.gles = GetParam().gles;
        o.constantsPerVertex = GetParam().constantsPerVertex;
        o.presentThread = presentThread > -2 ? presentThread : GetParam().presentThread;
        engine = std::make_unique<Engine>(o);
        ASSERT_FALSE(engine->headless()) << "no window or context; log: " << lastLog();
        ASSERT_STREQ(engine->renderer().name(), GetParam().gles ? "opengl-es" : "opengl");
    }

    std::string lastLog() const {
        std::string out;
        for (const auto& l : engine->log().lines()) out += l.text + "\n";
        return out;
    }

    std::vector<GameObject*> build(const std::string& json) { return buildScene(*engine, json); }

    // Runs a frame and keeps its pixels.
    void frame() {
        engine->renderer().keepFrames(true);
        engine->runFrames(1);
        int w = 0, h = 0;
        ASSERT_TRUE(engine->renderer().readPixels(w, h, pixels_));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // x, y from the bottom left, as screen points are.
    Pixel at(int x, int y) const {
        const std::size_t i = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
    }
    Pixel centre() const { return at(kWidth / 2, kHeight / 2); }

    std::unique_ptr<Engine> engine;
    std::vector<std::uint8_t> pixels_;
};

inline std::string contextName(const ::testing::TestParamInfo<ContextKind>& info) { return info.param.name; }

// A camera at z = -5 looking along +Z at the origin, clearing to blue, and a white
// directional light shining the same way.
inline const char* const kStage = R"(
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
   "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 1, 1], "fieldOfView": 60}}]},
  {"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1}}]})";

}  // namespace hb::test
