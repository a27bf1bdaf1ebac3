// Log — the game's one log.
//
// Three levels (information, warning, error). Every line goes to stderr as
// "[level] text" unless muted, and is kept in memory so tests can read what the
// game logged. Lines are plain text; one event a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hb {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Lines kept since start (or since clear()).
    const std::vector<LogLine>& lines() const { return lines_; }
    // How many kept lines equal `text` exactly (optionally at one level).
    int count(std::string_view text) const;
    int count(LogLevel level, std::string_view text) const;
    // True when some kept line contains `part`.
    bool contains(std::string_view part) const;
    void clear() { lines_.clear(); }

    // Stop echoing to stderr (lines are still kept).
    void setEcho(bool echo) { echo_ = echo; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = true;
};

const char* logLevelName(LogLevel level);

}  // namespace hb
