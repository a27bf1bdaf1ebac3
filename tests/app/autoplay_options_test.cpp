// The autoplay bot's options: taken together, refused with their reason alone or with a
// script, which would drive the same input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace hb {
namespace {

// Runs lists of arguments through the option parser inside the test process, without starting the
// game. The helper puts a program name in front of each list, because the parser takes a count and
// an array laid out as main gets them. One test reads back the values of a full, valid list; the
// other walks a table of lists that must fail and looks for the expected words in the message.
bool parse(std::vector<const char*> args, app::Options& o, std::string& error) {
    args.insert(args.begin(), "hushabye");
    return app::parseOptions(int(args.size()), args.data(), o, error);
}

TEST(AutoplayOptionsTest, TheBotsOptionsAreTakenTogether) {
    app::Options o;
    std::string error;
    ASSERT_TRUE(parse(
        {"--autoplay", "--screenshot-every-task", "/tmp/shots", "--stall-seconds", "12.5", "--careless", "4294967295"},
        o, error))
        << error;
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.shotsDir, "/tmp/shots");
    EXPECT_EQ(o.stallSeconds, 12.5);
    // 4294967295 is 2^32 - 1, the top of the range; the table below holds the next number,
    // 4294967296, which is refused.
    EXPECT_EQ(o.careless, 4294967295u);
}

struct Refused {
    std::vector<const char*> args;
    const char* says;
};

TEST(AutoplayOptionsTest, WithoutTheBotOrWithAScriptTheyAreRefused) {
    const Refused cases[] = {
        {{"--screenshot-every-task", "/tmp/shots"}, "--screenshot-every-task needs --autoplay"},
        {{"--stall-seconds", "5"}, "--stall-seconds needs --autoplay"},
        {{"--autoplay", "--script", "walk.jsonl"}, "--autoplay and --script both drive the input; choose one"},
        {{"--autoplay", "--stall-seconds", "0"}, "--stall-seconds"},
        {{"--autoplay", "--screenshot-every-task", ""}, "--screenshot-every-task needs a folder"},
        {{"--careless", "3"}, "--careless needs --autoplay"},
        {{"--autoplay", "--careless", "4294967296"}, "--careless needs a whole number from 0 to 4294967295"},
        {{"--autoplay", "--careless", "-1"}, "--careless needs a whole number"},
        {{"--autoplay", "--careless", "seven"}, "--careless needs a whole number"},
    };
    for (const auto& c : cases) {
        app::Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.says;
        // A row may give just a part of the message: for "--stall-seconds" with 0 the option's
        // name is enough.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace hb
