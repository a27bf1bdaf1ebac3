// AnalyticsDelivery — sends the analytics queue (<data-dir>/analytics.jsonl) to a
// collector, and keeps the queue bounded.
//
// The file stays the source of truth: events reach it through Analytics::flush(), and a
// line leaves it only after the collector acknowledged the batch holding it with a 2xx
// (the file is then rewritten without those lines, under the queue's lock, so a line
// appended meanwhile by this copy or another stays). Batches are HTTP POSTs of JSON
// lines (application/x-ndjson), oldest first; each event carries its installation and
// sequence number, so when an answer is lost (or the game dies between the 2xx and the
// rewrite) and the batch goes again, the collector can drop the repeat.
// Only the copy of the game that owns the data folder (holds the preferences' lock)
// delivers and rewrites the queue; a second copy on the same folder only appends.
// While offline or after a failure the next attempt waits, doubling from retryMin up to
// retryMax seconds of the wall clock (not of the frames' steps: a headless run posts no
// faster than a windowed one); a 2xx resets the wait. An empty collector address keeps
// everything local (the default). The queue holds at most maxQueuedLines lines: beyond
// that the oldest are dropped with one warning, whether or not a collector is set. A
// line over maxLineBytes, or one that is not a JSON object (a damaged folder), is set
// aside with one warning (the file as it was is kept as analytics.jsonl.set-aside-<n>)
// and the rest are delivered; the reader never holds such a line in memory.
// Settings: analytics.collectorURL, analytics.batchSize, analytics.maxQueuedLines,
// analytics.maxLineBytes, analytics.retryMin, analytics.retryMax.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/http.h"

namespace hb {

class Analytics;
class Device;
class Settings;
class WallClock;
class World;

struct AnalyticsDeliverySettings {
    std::string collectorURL;
    std::size_t batchSize = 50;
    std::size_t maxQueuedLines = 10000;
    std::size_t maxLineBytes = 64 * 1024;
    double retryMin = 2;
    double retryMax = 300;
    static AnalyticsDeliverySettings from(const Settings& settings);
};

class AnalyticsDelivery {
public:
    AnalyticsDelivery(World& world, const WallClock& clock, Analytics& analytics, Http& http, const Device& device,
                      Log& log);
    // Takes effect at the next frame. A collector address that is not http or https is
    // refused with one error and delivery stays local.
    void configure(const AnalyticsDeliverySettings& settings);
    const AnalyticsDeliverySettings& settings() const { return settings_; }

    // Whether this run owns the data folder (only the owner delivers); unset: it does.
    void setOwnsFolder(std::function<bool()> owns) { ownsFolder_ = std::move(owns); }

    // Runs each frame (a frame-start hook); public for tests that drive it directly.
    void tick();

    // Called after a 2xx arrived and before the queue is rewritten (the soak program
    // kills the game there).
    void setAfterAnswerForTests(std::function<void()> hook) { afterAnswer_ = std::move(hook); }

    std::size_t batchesSent() const { return batchesSent_; }  // acknowledged with a 2xx
    std::size_t linesDelivered() const { return linesDelivered_; }
    std::size_t linesDropped() const { return linesDropped_; }
    std::size_t linesSetAside() const { return linesSetAside_; }
    int failuresInARow() const { return failures_; }
    bool inFlight() const { return request_.valid() && !request_.done(); }
    // Wall-clock seconds until the next attempt may start (0 when it may start now).
    double waitLeft() const;

private:
    // The queue's lines; lines over the cap found on the way are set aside first. False
    // when there is no queue to read.
    bool readLines(std::vector<std::string>& lines);
    // Rewrites the queue under its lock: `edit` changes its lines and returns how many
    // damaged ones it took out; lines over the cap are set aside on the way. False (one
    // error) when the queue is left as it was.
    bool rewrite(const std::function<std::size_t(std::vector<std::string>&)>& edit);
    bool owner() const;
    void enforceBound();
    void acknowledged();
    void failed(const std::string& why);
    double now() const;

    World& world_;
    const WallClock& clock_;
    Analytics& analytics_;
    Http& http_;
    const Device& device_;
    Log& log_;
    AnalyticsDeliverySettings settings_;
    bool active_ = false;
    int seenFlushes_ = -1;
    HttpRequest request_;
    std::vector<std::string> sent_;
    double nextAttempt_ = 0;
    int failures_ = 0;
    std::size_t batchesSent_ = 0, linesDelivered_ = 0, linesDropped_ = 0, linesSetAside_ = 0;
    std::function<bool()> ownsFolder_;
    bool saidNotOwner_ = false;
    std::function<void()> afterAnswer_;
};

}  // namespace hb
