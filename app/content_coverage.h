// The content check's coverage rule: every component class of the game is placed by a
// shipped scene, or by a template that a shipped scene places or names in a field,
// unless the content's list of unplaced classes gives it, once, with a reason.
//
// The list (content/unplaced_components.json):
//   {"unplaced": [{"class": "AdMediation", "reason": "…"}, …],
//    "pending":  [{"class": "DroneAI", "reason": "…"}, …]}
// "unplaced": classes that stay off the scenes for good (one of two alternatives for a
// job, or no behaviour). "pending": classes whose placing is under way; each one is a
// warning, not a fault. A listed class that the scenes do place is a fault too, so the
// list stays true as classes get placed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace hb {
class TemplateLibrary;
}

namespace hb::app {

struct CoverageResult {
    std::vector<std::string> faults;
    std::vector<std::string> warnings;
    std::vector<std::string> placed;  // the game's classes that the content places, sorted
};

// `gameClasses`: the game's component classes (name, header); `scenes`: each shipped
// scene's file and document; `list`/`listFile`: the list of unplaced classes.
CoverageResult componentCoverage(const std::vector<std::pair<std::string, std::string>>& gameClasses,
                                 const std::vector<std::pair<std::string, nlohmann::json>>& scenes,
                                 const TemplateLibrary& templates, const nlohmann::json& list,
                                 const std::string& listFile);

}  // namespace hb::app
