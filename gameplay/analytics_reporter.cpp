#include "gameplay/analytics_reporter.h"

#include <map>

#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"

namespace hb {

namespace {

// The names are the analytics data: never send numbers because registration was missed.
void ensureNames() {
    if (!Registry::global().enumByType(typeid(analyticsGameEvents))) registerGameplayEnums();
}

void logStartup(Engine& engine) {
    engine.log().info(engine.analytics().initializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
}

void send(Engine& engine, const std::string& eventName, const std::string& key, const std::string& value) {
    std::map<std::string, std::string> parameters;
    parameters.emplace(key, value);
    // The result is ignored: a disabled or offline service changes nothing in the game.
    engine.analytics().customEvent(eventName, parameters);
    engine.analytics().flush();
}

}  // namespace

namespace {
// One event: the scene's name, one entry named after the event, the text; then a flush.
template <class Event>
void report(analyticsScenes scene, Event event, const std::string& value, bool startupLine) {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    ensureNames();
    if (startupLine) logStartup(*engine);
    send(*engine, enumName(scene), enumName(event), value);
}
}  // namespace

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                    const std::string& parametersRequired) {
    report(scene, eventType, parametersRequired, true);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                                       const std::string& parametersRequired) {
    report(scene, eventType, parametersRequired, true);
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
    report(scene, eventType, "None", false);
}

}  // namespace hb
