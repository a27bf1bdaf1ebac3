// Libraries opened when a service first needs them: a missing one, or one that lacks a
// function, is an error text naming it, asked for again the same; one that is there
// binds the functions of a list to its own.
#include "platform/core/dynamic_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace hb {
namespace {

#define HB_TEST_LIBC_FUNCTIONS(X) X(strlen) X(atoi)
HB_TEST_LIBC_FUNCTIONS(HB_LIBRARY_FUNCTION)

using ::testing::HasSubstr;

TEST(DynamicLibraryTest, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
#if HB_LAZY_LIBRARIES
    for (int round = 0; round < 2; ++round) {
        std::string error;
        EXPECT_EQ(DynamicLibrary::open("libhb-no-such-library.so.0", error), nullptr);
        EXPECT_THAT(error, HasSubstr("libhb-no-such-library.so.0")) << "round " << round;
    }
    std::string error;
    DynamicLibrary* m = DynamicLibrary::open("libm.so.6", error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(DynamicLibrary::open("libm.so.6", error), m) << "opened once";
    double (*missing)(double) = nullptr;
    EXPECT_FALSE(m->bind(missing, "hb_no_such_function", error));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(error, "libm.so.6: has no hb_no_such_function");
#else
    GTEST_SKIP() << "a direct-link build opens nothing";
#endif
}

TEST(DynamicLibraryTest, AListIsBoundWholeOrNotAtAll) {
    std::string error;
#if HB_LAZY_LIBRARIES
    EXPECT_FALSE(HB_BIND_LIBRARY("libhb-no-such-library.so.0", HB_TEST_LIBC_FUNCTIONS, error));
    EXPECT_THAT(error, HasSubstr("libhb-no-such-library.so.0"));
    EXPECT_EQ(strlen, nullptr);
    error.clear();
#endif
    ASSERT_TRUE(HB_BIND_LIBRARY("libc.so.6", HB_TEST_LIBC_FUNCTIONS, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(strlen("hushabye"), 8u);
    EXPECT_EQ(atoi("37"), 37);
}

}  // namespace
}  // namespace hb
