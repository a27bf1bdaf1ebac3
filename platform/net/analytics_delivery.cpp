#include "platform/net/analytics_delivery.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_queue.h"
#include "platform/services/device.h"

namespace hb {

namespace fs = std::filesystem;

AnalyticsDeliverySettings AnalyticsDeliverySettings::from(const Settings& s) {
    AnalyticsDeliverySettings d;
    d.collectorURL = s.getString("analytics.collectorURL", "");
    auto count = [&](const char* key, std::size_t fallback) {
        const double v = s.getNumber(key, double(fallback));
        return std::isfinite(v) && v >= 1 && v <= 1e9 ? std::size_t(v) : fallback;
    };
    d.batchSize = count("analytics.batchSize", d.batchSize);
    d.maxQueuedLines = count("analytics.maxQueuedLines", d.maxQueuedLines);
    d.maxLineBytes = count("analytics.maxLineBytes", d.maxLineBytes);
    auto seconds = [&](const char* key, double fallback) {
        const double v = s.getNumber(key, fallback);
        return std::isfinite(v) && v >= 0 && v <= 86400 ? v : fallback;
    };
    d.retryMin = seconds("analytics.retryMin", d.retryMin);
    d.retryMax = std::max(d.retryMin, seconds("analytics.retryMax", d.retryMax));
    return d;
}

AnalyticsDelivery::AnalyticsDelivery(World& world, const WallClock& clock, Analytics& analytics, Http& http,
                                     const Device& device, Log& log)
    : world_(world), clock_(clock), analytics_(analytics), http_(http), device_(device), log_(log) {
    world_.addHook(FramePhase::FrameStart, [this] {
        if (active_ || analytics_.flushCount() != seenFlushes_) tick();
    });
}

void AnalyticsDelivery::configure(const AnalyticsDeliverySettings& settings) {
    settings_ = settings;
    // Off until the address has passed, so both early returns leave delivery off. A request in
    // flight, the failure count and the wait are not reset.
    active_ = false;
    if (settings_.collectorURL.empty()) return;
    if (!Http::isWebUrl(settings_.collectorURL)) {
        log_.error("analytics: collectorURL \"" + settings_.collectorURL +
                   "\" is not an http or https address; events stay on this device");
        return;
    }
    active_ = true;
    log_.info("analytics: delivering events to " + settings_.collectorURL);
}

double AnalyticsDelivery::now() const { return clock_.now(); }

double AnalyticsDelivery::waitLeft() const { return std::max(0.0, nextAttempt_ - now()); }

bool AnalyticsDelivery::owner() const { return !ownsFolder_ || ownsFolder_(); }

bool AnalyticsDelivery::readLines(std::vector<std::string>& lines) {
    lines.clear();
    const fs::path& file = analytics_.file();
    if (file.empty()) return false;
    // No lock: appends are whole lines in one write and rewrites are renames; a line
    // still being appended has no newline yet and is left for the next read.
    QueueLineReader reader(settings_.maxLineBytes);
    if (!readQueueFile(file, reader).ok()) return false;
    if (reader.oversized > 0 && rewrite([](std::vector<std::string>&) { return std::size_t(0); })) {
        reader = QueueLineReader(settings_.maxLineBytes);
        if (!readQueueFile(file, reader).ok()) return false;
    }
    lines = std::move(reader.lines);
    return true;
}

bool AnalyticsDelivery::rewrite(const std::function<std::size_t(std::vector<std::string>&)>& edit) {
    const fs::path& file = analytics_.file();
    std::string error;
    QueueLock lock(file, Analytics::kLockWaitSeconds, error);
    if (!lock.held()) {
        log_.error("analytics: cannot rewrite " + file.string() + " (" + error + "); the queue is left as it was");
        return false;
    }
    QueueLineReader reader(settings_.maxLineBytes);
    const ReadResult read = readQueueFile(file, reader);
    if (!read.ok() && read.status != ReadStatus::Missing) {
        log_.error("analytics: cannot rewrite " + file.string() + " (" + read.reason +
                   "); the queue is left as it was");
        return false;
    }
    const std::size_t notEvents = edit(reader.lines);
    const std::size_t damaged = reader.oversized + notEvents;
    std::string kept;
    if (damaged > 0) {
        // The file as it was stays under another name (a link: a huge line is not copied).
        const fs::path aside = setAsideName(file);
        if (::link(file.c_str(), aside.c_str()) == 0)
            kept = "the file as it was is kept as " + aside.string();
        else
            kept = std::string("they could not be kept (") + std::strerror(errno) + ")";
    }
    if (!replaceQueueFile(file, reader.lines, error)) {
        log_.error("analytics: could not rewrite " + file.string() + " (" + error + "); the queue is left as it was");
        return false;
    }
    if (damaged > 0) {
        linesSetAside_ += damaged;
        log_.warning("analytics: set aside " + std::to_string(damaged) + " damaged line(s) of " + file.string() + " (" +
                     std::to_string(reader.oversized) + " over the " + std::to_string(settings_.maxLineBytes) +
                     "-byte cap, " + std::to_string(notEvents) + " not an event); " + kept +
                     "; the other events are delivered");
    }
    return true;
}

void AnalyticsDelivery::enforceBound() {
    // Every event line is at least {"event":"","params":{},"installation":"<32 digits>",
    // "seq":1} and a newline long: a file too short to hold more lines than the bound is
    // not read (reports flush after every event).
    constexpr std::uintmax_t kShortestLine = 83;
    std::error_code ec;
    const std::uintmax_t size = analytics_.file().empty() ? 0 : fs::file_size(analytics_.file(), ec);
    if (ec || size / kShortestLine <= settings_.maxQueuedLines) return;
    std::vector<std::string> lines;
    if (!readLines(lines) || lines.size() <= settings_.maxQueuedLines) return;
    std::size_t drop = 0;
    const bool done = rewrite([&](std::vector<std::string>& all) {
        if (all.size() > settings_.maxQueuedLines) {
            drop = all.size() - settings_.maxQueuedLines;
            all.erase(all.begin(), all.begin() + long(drop));
        }
        return std::size_t(0);
    });
    if (!done || drop == 0) return;
    linesDropped_ += drop;
    log_.warning("analytics: the queue is over its bound of " + std::to_string(settings_.maxQueuedLines) +
                 " events; dropped the " + std::to_string(drop) + " oldest");
}

void AnalyticsDelivery::tick() {
    // Only the copy that owns the folder rewrites the queue: a second copy appends, and
    // the owner delivers its events too.
    if (!owner()) {
        if (active_ && !saidNotOwner_) {
            saidNotOwner_ = true;
            log_.info(
                "analytics: another copy of the game owns the data folder and delivers its queue; this copy only adds "
                "to it");
        }
        return;
    }
    // The bound holds with or without a collector; it is checked after each flush.
    if (analytics_.flushCount() != seenFlushes_) {
        seenFlushes_ = analytics_.flushCount();
        enforceBound();
    }
    if (!active_) return;
    if (request_.valid()) {
        if (!request_.done()) return;
        const HttpResult r = request_.result();
        request_ = {};
        if (r.ok()) {
            if (afterAnswer_) afterAnswer_();
            acknowledged();
        } else {
            failed(r.error != HttpError::None ? std::string(httpErrorName(r.error)) + ": " + r.message
                                              : "status " + std::to_string(r.status));
        }
        return;
    }
    if (now() < nextAttempt_) return;
    std::vector<std::string> lines;
    if (!readLines(lines) || lines.empty()) return;
    if (device_.reachability() == Reachability::NotReachable) {
        failed("no network");
        return;
    }
    std::size_t n = std::min(lines.size(), settings_.batchSize);
    // A line that is not an event would make the collector refuse every batch holding it.
    if (!std::all_of(lines.begin(), lines.begin() + long(n), [](const std::string& l) { return isEventLine(l); })) {
        const bool cleaned = rewrite([](std::vector<std::string>& all) {
            const auto bad =
                std::remove_if(all.begin(), all.end(), [](const std::string& l) { return !isEventLine(l); });
            const std::size_t count = std::size_t(all.end() - bad);
            all.erase(bad, all.end());
            return count;
        });
        if (!cleaned || !readLines(lines) || lines.empty()) return;
        n = std::min(lines.size(), settings_.batchSize);
    }
    sent_.assign(lines.begin(), lines.begin() + long(n));
    std::string body;
    for (const auto& l : sent_) body += l + '\n';
    request_ = http_.post(settings_.collectorURL, std::move(body), "application/x-ndjson");
}

void AnalyticsDelivery::acknowledged() {
    // The batch is still at the head of the file, unless the bound dropped some of it
    // meanwhile: remove what of it is left there, nothing else. Lines appended since
    // (by this copy or another) wait behind the lock and stay.
    std::size_t removed = 0;
    const bool done = rewrite([&](std::vector<std::string>& lines) {
        for (std::size_t k = 0; k < sent_.size(); ++k) {
            const std::size_t n = sent_.size() - k;
            if (n <= lines.size() && std::equal(sent_.begin() + long(k), sent_.end(), lines.begin())) {
                removed = n;
                break;
            }
        }
        lines.erase(lines.begin(), lines.begin() + long(removed));
        return std::size_t(0);
    });
    if (!done) {
        failed("the acknowledged lines could not be removed");
        return;
    }
    ++batchesSent_;
    linesDelivered_ += removed;
    sent_.clear();
    failures_ = 0;
    nextAttempt_ = 0;
}

void AnalyticsDelivery::failed(const std::string& why) {
    sent_.clear();
    ++failures_;
    const double wait = std::min(settings_.retryMax, settings_.retryMin * std::pow(2.0, std::min(failures_ - 1, 30)));
    nextAttempt_ = now() + wait;
    // One line per failure, not per frame: attempts are spaced by the wait.
    std::ostringstream text;
    text << "analytics: delivery to " << settings_.collectorURL << " failed (" << why << "); next try in " << wait
         << " s";
    log_.warning(text.str());
}

}  // namespace hb
