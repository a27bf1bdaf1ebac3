// The assertion macro: a broken contract stops the program with the file, the line and
// the message, in the builds the suite runs (RelWithDebInfo, the sanitizers); a kept
// contract costs nothing else. A stale handle used through -> or * is such a contract.
#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

class AssertDeathTest : public ::testing::Test {
protected:
    AssertDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertDeathTest, ABrokenContractStopsWithFileLineAndMessage) {
    int evaluated = 0;
    HB_ASSERT(++evaluated == 1, "a kept contract goes on");
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(HB_ASSERT(evaluated == 2, "the count must be two"),
                 "assert_test\\.cpp:[0-9]+: assertion failed: evaluated == 2: the count must be two");
}

TEST_F(AssertDeathTest, AStaleHandleUsedAsAnObjectStops) {
    Engine engine{test::quietOptions()};
    GameObject& o = engine.world().createObject("Gone");
    Handle<GameObject> stale = &o;
    engine.world().destroyNow(o);
    ASSERT_FALSE(stale) << "a stale handle still reads as absent";
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_DEATH(stale->name(), "handle.h:[0-9]+: assertion failed: .*no longer exists");
    EXPECT_DEATH((void)*stale, "handle.h:[0-9]+: assertion failed: .*no longer exists");
    Handle<GameObject> null;
    EXPECT_DEATH(null->name(), "handle.h:[0-9]+: assertion failed");
}

}  // namespace
}  // namespace hb
