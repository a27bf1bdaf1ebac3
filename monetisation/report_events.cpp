/*
 * Turns button operations into AnalyticsReporter events, each with a fixed scene and event.
 * LevelClicked stores the chosen level, and the in-game operations send that stored number, so it
 * must run before them or levelNo must come from scene data.
 */
#include "monetisation/report_events.h"

#include <string>

#include "gameplay/analytics_reporter.h"
#include "platform/data/registry.h"

namespace hb {

namespace {
// Shared by the in-game reports, so they all use the GamePlay scene and the same decimal form of
// the level.
void gameplay(analyticsGameEvents event, int levelNo) {
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, event, std::to_string(levelNo));
}
}  // namespace

void ReportEvents::PlayClicked() {
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}
void ReportEvents::LevelClicked(int levelNoSelected) {
    // Stored before reporting so that later events agree: after LevelClicked(7), both this report
    // and a following PauseClicked carry "7".
    levelNo = levelNoSelected;
    AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                   std::to_string(levelNo));
}
void ReportEvents::PauseClicked() { gameplay(analyticsGameEvents::PauseClicked, levelNo); }
void ReportEvents::ResumeClicked() { gameplay(analyticsGameEvents::ResumedFromPause, levelNo); }
void ReportEvents::Levelfailed() { gameplay(analyticsGameEvents::LevelFailed, levelNo); }
void ReportEvents::LevelCleared() { gameplay(analyticsGameEvents::LevelCompleted, levelNo); }
void ReportEvents::GameplayStarted() { gameplay(analyticsGameEvents::GamePlayStartWithLevel, levelNo); }
void ReportEvents::GameQuited() { gameplay(analyticsGameEvents::QuitedGame, levelNo); }

void ReportEvents::reflect(TypeBuilder<ReportEvents>& t) {
    t.field("levelNo", &ReportEvents::levelNo, Range{0, 1000})
        .op("PlayClicked", &ReportEvents::PlayClicked)
        .op("LevelClicked", &ReportEvents::LevelClicked)
        .op("PauseClicked", &ReportEvents::PauseClicked)
        .op("ResumeClicked", &ReportEvents::ResumeClicked)
        .op("Levelfailed", &ReportEvents::Levelfailed)
        .op("LevelCleared", &ReportEvents::LevelCleared)
        .op("GameplayStarted", &ReportEvents::GameplayStarted)
        .op("GameQuited", &ReportEvents::GameQuited);
}

}  // namespace hb
