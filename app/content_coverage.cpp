/*
 * Compares the component classes of the game with what the shipped scenes place and with the
 * written list of exceptions. A walker goes through the objects of the scenes and keeps, for each
 * component type it meets, the first place it was met; the list becomes a map from class name to
 * reason. One pass over the classes and one over the list then turn the differences into faults
 * and warnings. The scenes must be walked before a class is judged, since one placing anywhere is
 * enough. Problems are gathered as texts and the work goes on past them, so one run reports them
 * together.
 */
#include "app/content_coverage.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"

namespace hb::app {

namespace {

using Json = nlohmann::json;

// Collects the component types of an object tree, following the templates it places
// (an object written {"template": …}) and names (a field value that is a template name).
class Walker {
public:
    explicit Walker(const TemplateLibrary& templates) : templates_(templates) {}

    // `where` is the label that ends up in a fault text: the scene's file, plus a note for each
    // template entered on the way down.
    void object(const Json& o, const std::string& where) {
        if (!o.is_object()) return;
        if (auto t = o.find("template"); t != o.end() && t->is_string()) use(t->get<std::string>(), where);
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (const Json& c : *cs) {
                if (!c.is_object()) continue;
                // emplace leaves an existing entry alone, so a type placed by two scenes keeps the
                // label of the first.
                if (auto type = c.find("type"); type != c.end() && type->is_string())
                    placedBy_.emplace(type->get<std::string>(), where);
                if (auto fields = c.find("fields"); fields != c.end()) value(*fields, where);
            }
        if (auto kids = o.find("children"); kids != o.end() && kids->is_array())
            for (const Json& k : *kids) object(k, where);
    }

    const std::map<std::string, std::string>& placedBy() const { return placedBy_; }

private:
    // Tries each string at any depth as a template name; the keys of nested objects are not tried,
    // as the loop yields only their values.
    void value(const Json& v, const std::string& where) {
        if (v.is_string()) {
            if (templates_.find(v.get<std::string>())) use(v.get<std::string>(), where);
        } else if (v.is_array() || v.is_object()) {
            for (const Json& x : v) value(x, where);
        }
    }
    void use(const std::string& name, const std::string& where) {
        const Json* t = templates_.find(name);
        // The name is marked before its template is walked, so templates that name each other in a
        // circle end here instead of recursing forever.
        if (!t || !used_.insert(name).second) return;
        object(*t, where + " (template " + name + ")");
    }

    const TemplateLibrary& templates_;
    // Shared by all scenes: a template is walked once, under the label of its first user.
    std::set<std::string> used_;
    std::map<std::string, std::string> placedBy_;  // first place that places each type
};

struct Entry {
    std::string reason;
    bool pending = false;
};

// A bad entry adds a fault and is left out of the result, so its class may be reported a second
// time as not listed.
std::map<std::string, Entry> readList(const Json& list, const std::string& file, std::vector<std::string>& faults) {
    std::map<std::string, Entry> out;
    if (!list.is_object()) {
        faults.push_back(file + ": must be an object with the lists \"unplaced\" and \"pending\"");
        return out;
    }
    for (const auto& [key, value] : list.items())
        if (key != "unplaced" && key != "pending") faults.push_back(file + ": unknown key \"" + key + "\"");
    for (const char* section : {"unplaced", "pending"}) {
        auto s = list.find(section);
        if (s == list.end()) continue;
        if (!s->is_array()) {
            faults.push_back(file + ": " + section + ": must be a list");
            continue;
        }
        for (std::size_t i = 0; i < s->size(); ++i) {
            const Json& e = (*s)[i];
            const std::string where = file + ": " + section + "[" + std::to_string(i) + "]";
            // contains() comes before each [], because reading a missing key of a const Json is
            // undefined.
            if (!e.is_object() || !e.contains("class") || !e["class"].is_string() || !e.contains("reason") ||
                !e["reason"].is_string()) {
                faults.push_back(where + ": needs a \"class\" and a \"reason\", both texts");
                continue;
            }
            const std::string name = e["class"].get<std::string>();
            const std::string reason = e["reason"].get<std::string>();
            if (reason.find_first_not_of(" \t") == std::string::npos) {
                faults.push_back(where + ": " + name + ": the reason is empty");
                continue;
            }
            // Both sections fill one map, so a class named in "unplaced" and again in "pending" is
            // caught too; the first entry stays.
            if (out.count(name)) {
                faults.push_back(where + ": " + name + " is listed twice");
                continue;
            }
            out[name] = {reason, std::string(section) == "pending"};
        }
    }
    return out;
}

}  // namespace

CoverageResult componentCoverage(const std::vector<std::pair<std::string, std::string>>& gameClasses,
                                 const std::vector<std::pair<std::string, Json>>& scenes,
                                 const TemplateLibrary& templates, const Json& list, const std::string& listFile) {
    CoverageResult r;
    Walker walker(templates);
    for (const auto& [file, doc] : scenes)
        if (auto objects = doc.find("objects"); objects != doc.end() && objects->is_array())
            for (const Json& o : *objects) walker.object(o, file);
    const std::map<std::string, Entry> listed = readList(list, listFile, r.faults);

    std::set<std::string> known;
    for (const auto& [name, header] : gameClasses) {
        known.insert(name);
        auto placed = walker.placedBy().find(name);
        auto entry = listed.find(name);
        // An unplaced class listed under "unplaced" matches no branch and passes silently.
        if (placed != walker.placedBy().end()) {
            r.placed.push_back(name);
            if (entry != listed.end())
                r.faults.push_back(listFile + ": " + name + " is placed (" + placed->second +
                                   "): take it off the list");
        } else if (entry == listed.end()) {
            r.faults.push_back(header + ": " + name + ": no shipped scene places this component, and " + listFile +
                               " does not list it with a reason");
        } else if (entry->second.pending) {
            r.warnings.push_back(name + " is not placed yet (" + entry->second.reason + ")");
        }
    }
    // Catches entries left behind when a class is renamed or removed.
    for (const auto& [name, entry] : listed)
        if (!known.count(name)) r.faults.push_back(listFile + ": " + name + " is no component class of the game");
    std::sort(r.placed.begin(), r.placed.end());
    return r;
}

}  // namespace hb::app
