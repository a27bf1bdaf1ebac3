// AnalyticsReporter — builds and sends the game's analytics events.
//
// An event is named after the scene value (`GamePlay`) and carries one parameter
// named after the game or ad event (`LevelCompleted`) with a text value ("=3"). The
// queue is flushed after every event. The reports with a value first log whether the
// analytics service starts with the application. Stateless; reaches the engine of
// this run through Engine::current(), and does nothing when there is none.
#pragma once

#include <string>

#include "gameplay/enums.h"

namespace hb {

class AnalyticsReporter {
public:
    AnalyticsReporter() = delete;

    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                            const std::string& parametersRequired);
    static void EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                               const std::string& parametersRequired);
    // The value is "None"; no start-up line is logged.
    static void EventReport(analyticsScenes scene, analyticsGameEvents eventType);
};

}  // namespace hb
