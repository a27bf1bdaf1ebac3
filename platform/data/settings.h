// Settings — values that are ours to choose: web addresses, the application
// identifier, the analytics start-up flag. Read from content/settings.json; the
// command line may override single values ("key=value"), and an override made before
// the file is read still wins over the file.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hb {

class Settings {
public:
    // Faults (unreadable file, not an object) go to `errors`; a missing file is fine.
    void load(const std::filesystem::path& file, std::vector<std::string>& errors);
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    double getNumber(const std::string& key, double fallback = 0) const;
    const nlohmann::json* get(const std::string& key) const;
    // "key=value": the value is read as JSON when it parses, else as text; a JSON value
    // nested deeper than kMaxJsonDepth is refused (false with `error`).
    bool override(const std::string& assignment, std::string& error);
    void set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

private:
    nlohmann::json values_ = nlohmann::json::object();
    nlohmann::json overrides_ = nlohmann::json::object();
};

}  // namespace hb
