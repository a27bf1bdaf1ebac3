// The content check's coverage rule: a game component that no shipped scene places, nor
// a template one places or names, is a fault unless the list gives it with a reason;
// "pending" entries are warnings; a listed class that is placed is a fault.
#include "app/content_coverage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"

namespace hb::app {
namespace {

using Json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks how component classes are matched against what scenes and templates place, and against a
// list of known exceptions. The table below stands in for the game's classes, as pairs of name and
// header. Each case supplies a scene and a list, while the templates are the same for the whole
// suite; the fixture's one test body runs the check and compares faults and warnings in order. A
// separate test at the end covers a template that nothing refers to.
const std::vector<std::pair<std::string, std::string>> kClasses = {
    {"Door", "interaction/doors.h"}, {"Bat", "staging/bat.h"}, {"Fx", "staging/fx.h"}, {"Idle", "util/idle.h"}};

struct Case {
    const char* name;
    const char* scene;  // the one shipped scene's objects
    const char* list;
    // The number of faults must match exactly, so an empty vector means that none may be reported;
    // the same holds for the warnings.
    std::vector<std::string> faults;    // a part of each fault, in order
    std::vector<std::string> warnings;  // a part of each warning, in order
};

class ComponentCoverageTest : public ::testing::TestWithParam<Case> {};

TEST_P(ComponentCoverageTest, FaultsAndWarnings) {
    TemplateLibrary templates;
    // Bat places Fx as a child; Spawned is named by a field, Unused by nothing.
    templates.add("Bat", Json::parse(R"({"name": "Bat", "components": [{"type": "Bat"}],
                                          "children": [{"name": "Wing", "components": [{"type": "Fx"}]}]})"));
    // The key "Spawned" is what a field refers to and what messages print; the object's own name,
    // "S", plays no part in the expected texts.
    templates.add("Spawned", Json::parse(R"({"name": "S", "components": [{"type": "Idle"}]})"));
    templates.add("Unused", Json::parse(R"({"name": "U", "components": [{"type": "Door"}]})"));
    const std::vector<std::pair<std::string, Json>> scenes = {{"scenes/a.json", Json::parse(GetParam().scene)}};
    const CoverageResult r = componentCoverage(kClasses, scenes, templates, Json::parse(GetParam().list), "list.json");
    // A wrong count has to stop the test here, because the loop below indexes the expected parts
    // by the position of the actual ones.
    ASSERT_EQ(r.faults.size(), GetParam().faults.size()) << ::testing::PrintToString(r.faults);
    for (std::size_t i = 0; i < r.faults.size(); ++i) EXPECT_THAT(r.faults[i], HasSubstr(GetParam().faults[i]));
    ASSERT_EQ(r.warnings.size(), GetParam().warnings.size()) << ::testing::PrintToString(r.warnings);
    for (std::size_t i = 0; i < r.warnings.size(); ++i) EXPECT_THAT(r.warnings[i], HasSubstr(GetParam().warnings[i]));
}

// Places all four classes, each by another route: Door directly, Bat through its template, Fx
// through that template's child, and Idle through the string "Spawned" in a field of a nested
// object. With this scene any fault comes from the list alone.
const char* kAll = R"({"objects": [
    {"name": "D", "components": [{"type": "Door"}]},
    {"template": "Bat", "id": "bat1"},
    {"name": "Spawner", "children": [{"name": "K", "components": [{"type": "Spawner", "fields": {"what": ["Spawned"]}}]}]}]})";

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. In "bad_entries" positions count from 0, and an entry refused for its form gets no
// second fault: Door and Bat are placed there, yet only the missing reason and the blank one are
// reported.
INSTANTIATE_TEST_SUITE_P(
    Lists, ComponentCoverageTest,
    ::testing::Values(
        Case{"everything_placed_through_scenes_and_templates", kAll, "{}", {}, {}},
        Case{"an_unplaced_class_unlisted_is_a_fault",
             R"({"objects": [{"name": "D", "components": [{"type": "Door"}]}]})",
             R"({"unplaced": [{"class": "Idle", "reason": "no behaviour"}]})",
             {"staging/bat.h: Bat: no shipped scene places", "staging/fx.h: Fx: no shipped scene places"},
             {}},
        Case{"pending_is_a_warning",
             R"({"objects": [{"name": "D", "components": [{"type": "Door"}]}]})",
             R"({"unplaced": [{"class": "Idle", "reason": "no behaviour"}],
                 "pending": [{"class": "Bat", "reason": "being placed"}, {"class": "Fx", "reason": "being placed"}]})",
             {},
             {"Bat is not placed yet (being placed)", "Fx is not placed yet"}},
        Case{
            "a_listed_class_that_is_placed_is_a_fault",
            kAll,
            R"({"unplaced": [{"class": "Fx", "reason": "an alternative"}], "pending": [{"class": "Idle", "reason": "x"}]})",
            {"list.json: Fx is placed (scenes/a.json (template Bat)): take it off the list",
             "list.json: Idle is placed (scenes/a.json (template Spawned))"},
            {}},
        Case{"bad_entries",
             kAll,
             R"({"unplaced": [{"class": "Ghost", "reason": "gone"}, {"class": "Door"}, {"class": "Bat", "reason": " "}],
                 "pending": [{"class": "Ghost", "reason": "again"}], "later": []})",
             {"list.json: unknown key \"later\"", "list.json: unplaced[1]: needs a \"class\" and a \"reason\"",
              "list.json: unplaced[2]: Bat: the reason is empty", "list.json: pending[0]: Ghost is listed twice",
              "list.json: Ghost is no component class of the game"},
             {}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The scenes in the table above place a Door themselves, so a Door wrongly counted from the
// "Unused" template would not show there. Here that template is the one possible source, and the
// class must still come out as unplaced.
TEST(ComponentCoverageOfTheGameTest, TheUnusedTemplatePlacesNothing) {
    TemplateLibrary templates;
    templates.add("Unused", Json::parse(R"({"name": "U", "components": [{"type": "Door"}]})"));
    const CoverageResult r =
        componentCoverage({{"Door", "interaction/doors.h"}}, {{"a.json", Json::parse(R"({"objects": []})")}}, templates,
                          Json::object(), "list.json");
    EXPECT_THAT(r.placed, IsEmpty());
    EXPECT_THAT(r.faults, ElementsAre(HasSubstr("Door: no shipped scene places")));
}

}  // namespace
}  // namespace hb::app
