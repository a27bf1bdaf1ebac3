// The analytics events as the service receives them: name, the one parameter, the
// start-up log line, and the flush after every event.
#include "gameplay/analytics_reporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "gameplay/gameplay_types.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// One row of the test: report is the call to make, initializeOnStartup is set on the engine before
// it, and event, key, value and startupLine are what must come out. The call is stored as a
// function so that EventReport and EventReportAds can share one test body.
struct ReportCase {
    const char* label;
    std::function<void()> report;
    bool initializeOnStartup;
    std::string event, key, value;
    const char* startupLine;  // nullptr: no start-up line
};

class AnalyticsReporterTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(AnalyticsReporterTest, SendsOneEventWithOneParameterAndFlushes) {
    const ReportCase& c = GetParam();
    registerGameplayTypes();
    // Declared before the engine so that it is destroyed after it: the folder outlives the engine
    // that writes into it.
    test::TempDir dir;
    Engine engine{test::quietOptions(dir.path())};
    // Must come before the report, whose start-up log line depends on this flag.
    engine.analytics().setInitializeOnStartup(c.initializeOnStartup);

    // The rows pass no engine, so the reporter finds the running one by itself; the engine above
    // must exist by now.
    c.report();

    ASSERT_EQ(engine.analytics().events().size(), 1u);
    const AnalyticsEvent& e = engine.analytics().events().front();
    EXPECT_EQ(e.name, c.event);
    EXPECT_EQ(e.parameters, (std::map<std::string, std::string>{{c.key, c.value}}));
    EXPECT_EQ(engine.analytics().queuedCount(), 0u);
    EXPECT_EQ(engine.analytics().flushCount(), 1);
    // Read while the engine still lives, so the line must already be on disk after the report and
    // cannot come from shutdown.
    std::ifstream file(engine.analytics().file());
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_NE(line.find("\"" + c.key + "\":\"" + c.value + "\""), std::string::npos) << line;

    // The shorter text is part of the longer one, so for the last row to sum to 1 the count must
    // not take a match inside a line.
    const int startupLines = engine.log().count(LogLevel::Info, "Initialize on Startup") +
                             engine.log().count(LogLevel::Info, "Not Initialize on Startup");
    if (c.startupLine) {
        EXPECT_EQ(startupLines, 1);
        EXPECT_EQ(engine.log().count(LogLevel::Info, c.startupLine), 1);
    } else {
        EXPECT_EQ(startupLines, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, AnalyticsReporterTest,
    ::testing::Values(ReportCase{"GameEventWithValue",
                                 [] {
                                     AnalyticsReporter::EventReport(analyticsScenes::GamePlay,
                                                                    analyticsGameEvents::LevelRestarted, "=0");
                                 },
                                 true, "GamePlay", "LevelRestarted", "=0", "Initialize on Startup"},
                      ReportCase{"GameEventWithoutValue",
                                 [] {
                                     // No value is passed here, and the parameter is sent as
                                     // "None" instead of being empty or left out.
                                     AnalyticsReporter::EventReport(analyticsScenes::MainMenu,
                                                                    analyticsGameEvents::QuitedGame);
                                 },
                                 true, "MainMenu", "QuitedGame", "None", nullptr},
                      ReportCase{"AdEvent",
                                 [] {
                                     AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay,
                                                                       analyticsAdsEvents::Interstitial, "Pause");
                                 },
                                 true, "GamePlay", "Interstitial", "Pause", "Initialize on Startup"},
                      ReportCase{"NotStartedWithTheApplication",
                                 [] {
                                     // With the flag off the event is still sent, written and
                                     // flushed; only the log line differs.
                                     AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection,
                                                                    analyticsGameEvents::LevelsSelected, "=2");
                                 },
                                 false, "LevelsSelection", "LevelsSelected", "=2", "Not Initialize on Startup"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hb
