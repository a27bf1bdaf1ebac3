/*
 * Keeps two JSON objects: the merged values that readers see, and the overrides on their own.
 * Loading copies the file's keys over the merged values, then lays the overrides on top again, so
 * an override wins whether it came before or after the file. The typed getters share one lookup
 * and fall back when a key is absent or holds another type.
 */
#include "platform/data/settings.h"

#include "platform/core/read_limits.h"
#include "platform/data/scene_loader.h"

namespace hb {

void Settings::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    nlohmann::json doc;
    std::string error;
    if (!readJsonFile(file, doc, error)) {
        errors.push_back(error);
        return;
    }
    if (!doc.is_object()) {
        errors.push_back(file.string() + ": settings must be a JSON object");
        return;
    }
    // Merging is by top-level key: a nested object from the file replaces the earlier one whole,
    // and keys the file lacks keep their values.
    for (auto& [k, v] : doc.items()) values_[k] = v;
    for (auto& [k, v] : overrides_.items()) values_[k] = v;
}

const nlohmann::json* Settings::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    const auto* v = get(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    const auto* v = get(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

double Settings::getNumber(const std::string& key, double fallback) const {
    const auto* v = get(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool Settings::override(const std::string& assignment, std::string& error) {
    // Only the first = splits: a=b=c gives key a and text b=c. A leading = would leave the key
    // empty, so it is refused.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "expected key=value, got \"" + assignment + "\"";
        return false;
    }
    const std::string key = assignment.substr(0, eq), text = assignment.substr(eq + 1);
    // A value that is not JSON is a text; one that is JSON but nested too deep is refused.
    nlohmann::json value;
    std::string why;
    bool tooDeep = false;
    if (parseJson(text, value, why, kMaxJsonDepth, &tooDeep)) {
        overrides_[key] = std::move(value);
    } else if (tooDeep) {
        error = "the value of " + key + " is " + why;
        return false;
    } else {
        overrides_[key] = text;
    }
    values_[key] = overrides_[key];
    return true;
}

}  // namespace hb
