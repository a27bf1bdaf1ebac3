// Analytics — the game's custom events, kept for the session and saved to disk.
//
// Events are recorded in memory at once and queued; flush() appends the queue to
// <dataDir>/analytics.jsonl, one JSON object a line, in the order sent, as whole lines
// in one append, under the queue's lock (analytics_queue.h: a copy delivering the
// queue never loses a line appended meanwhile). A failed flush logs one error and keeps
// the queue for the next one.
// Each event carries a name for good: the installation (a random id kept in
// <dataDir>/analytics-id.json) and a sequence number that goes on across runs and
// copies (numbers are reserved in blocks in that file, under the same lock, before any
// event uses them), so a collector can drop an event it is sent again. A damaged id file
// gives a new installation id (one warning).
// A run killed during an append can leave a torn last line: the next start cuts it
// off (one warning), so the next event never joins it. Only a regular file is used:
// anything else in its place (a pipe, a folder) keeps the events in memory, with one
// error. An empty data folder keeps everything in memory. Nothing is thrown.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // Appends the queued events as lines
    // {"event":name,"params":{...},"installation":id,"seq":n}.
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

    // This installation's id (empty before the first flush to a file).
    const std::string& installation() const { return installation_; }

    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kIdFileName = "analytics-id.json";
    // Event numbers reserved at a time: one write of the id file per this many events.
    static constexpr std::uint64_t kSeqBlock = 64;
    // How long a flush waits for another copy's append or rewrite.
    static constexpr double kLockWaitSeconds = 2;

private:
    void cutTornLine();
    // Numbers for `count` events under the held queue lock; false with `error`.
    bool reserve(std::size_t count, std::string& error);
    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    Log& log_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::size_t> queue_;  // indices into events_
    std::string installation_;
    std::uint64_t nextSeq_ = 1, seqEnd_ = 1;  // the reserved numbers not used yet
    int flushCount_ = 0;
    bool initializeOnStartup_ = true;
    bool enabled_ = true;
};

}  // namespace hb
