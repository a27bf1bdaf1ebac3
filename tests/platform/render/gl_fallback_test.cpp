// A graphics context that cannot be made: the run goes on headless with one error line.
// Here with the render tests: it reaches Mesa, which keeps allocations until exit (these
// tests run without leak checks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/render_backend.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

TEST(GraphicsFallbackTest, AGraphicsContextThatCannotBeMadeMeansAHeadlessRunAndOneErrorLine) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test runs this under Xvfb";
    // Mesa offers no more than OpenGL 2.1 here: the 3.3 core context cannot be made.
    const char* before = std::getenv("MESA_GL_VERSION_OVERRIDE");
    const std::string saved = before ? before : "";
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    EngineOptions o = quietOptions();
    o.headless = false;
    o.window.hidden = true;
    {
        Engine engine(o);
        EXPECT_TRUE(engine.headless());
        EXPECT_STREQ(engine.renderer().name(), "null");
        std::string errors;
        int count = 0;
        for (const auto& line : engine.log().lines())
            if (line.level == LogLevel::Error) {
                ++count;
                errors += line.text + "\n";
            }
        EXPECT_EQ(count, 1) << errors;
        EXPECT_NE(errors.find("OpenGL"), std::string::npos) << errors;
        EXPECT_NE(errors.find("running headless"), std::string::npos) << errors;
        engine.runFrames(2);
        EXPECT_EQ(engine.time().frameCount(), 2u);
    }
    if (before)
        setenv("MESA_GL_VERSION_OVERRIDE", saved.c_str(), 1);
    else
        unsetenv("MESA_GL_VERSION_OVERRIDE");
}

}  // namespace
}  // namespace hb::test
