// Analytics — the game's custom events, kept for the session and saved to disk.
//
// Events are recorded in memory at once and queued; flush() appends the queue to
// <dataDir>/analytics.jsonl, one JSON object a line, in the order sent, as whole lines
// in one append. A failed flush logs one error and keeps the queue for the next one.
// A run killed during an append can leave a torn last line: the next start cuts it
// off (one warning), so the next event never joins it. Only a regular file is used:
// anything else in its place (a pipe, a folder) keeps the events in memory, with one
// error. An empty data folder keeps everything in memory. Nothing is thrown.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace hb {

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
};

class Analytics {
public:
    Analytics(std::filesystem::path dataDir, Log& log);

    // Records and queues the event; false (and nothing kept) when disabled.
    bool customEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    // Appends the queued events as lines {"event":name,"params":{...},"seq":n};
    // seq counts this run's events from 1.
    void flush();

    // Every event sent since start, flushed or not.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::size_t queuedCount() const { return queue_.size(); }
    // How many times flush() was called.
    int flushCount() const { return flushCount_; }
    // <dataDir>/analytics.jsonl, or empty when memory only.
    const std::filesystem::path& file() const { return file_; }

    bool initializeOnStartup() const { return initializeOnStartup_; }
    void setInitializeOnStartup(bool initialize) { initializeOnStartup_ = initialize; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    static constexpr const char* kFileName = "analytics.jsonl";

private:
    void cutTornLine();
    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    Log& log_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::size_t> queue_;  // indices into events_, each its seq - 1
    int flushCount_ = 0;
    bool initializeOnStartup_ = true;
    bool enabled_ = true;
};

}  // namespace hb
