// The names the loaders join to the content folder: nothing may name a file outside it.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/assets.h"

namespace hb {
namespace {

TEST(ContentNameTest, OnlyRelativeNamesInsideTheFolderPass) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"sfx/knock", true},
        {"hud/mouse_left", true},
        {"EBGaramond12-Regular", true},
        {"", false},
        {"/etc/passwd", false},
        {"../settings", false},
        {"sfx/../../secret", false},
        {"./sfx/knock", false},
        {"sfx\\..\\knock", false},
        {std::string("sfx/knock\0.png", 14), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isContentName(c.name), c.ok) << c.name;
}

}  // namespace
}  // namespace hb
