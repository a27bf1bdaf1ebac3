#include "platform/net/analytics_delivery.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/services/analytics.h"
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

bool AnalyticsDelivery::readLines(std::vector<std::string>& lines) const {
    lines.clear();
    const fs::path& file = analytics_.file();
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(std::move(line));
    return true;
}

bool AnalyticsDelivery::writeLines(const std::vector<std::string>& lines) {
    const fs::path& file = analytics_.file();
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto& l : lines) out << l << '\n';
        out.flush();
        if (!out) {
            log_.error("analytics: could not rewrite " + file.string() + "; the queue is left as it was");
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        log_.error("analytics: could not replace " + file.string() + " (" + ec.message() + ")");
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

void AnalyticsDelivery::enforceBound() {
    // Every event line is at least {"event":"","params":{},"seq":1} and a newline long:
    // a file too short to hold more lines than the bound is not read (reports flush after
    // every event).
    constexpr std::uintmax_t kShortestLine = 33;
    std::error_code ec;
    const std::uintmax_t size = analytics_.file().empty() ? 0 : fs::file_size(analytics_.file(), ec);
    if (ec || size / kShortestLine <= settings_.maxQueuedLines) return;
    std::vector<std::string> lines;
    if (!readLines(lines) || lines.size() <= settings_.maxQueuedLines) return;
    const std::size_t drop = lines.size() - settings_.maxQueuedLines;
    lines.erase(lines.begin(), lines.begin() + long(drop));
    if (!writeLines(lines)) return;
    linesDropped_ += drop;
    log_.warning("analytics: the queue is over its bound of " + std::to_string(settings_.maxQueuedLines) +
                 " events; dropped the " + std::to_string(drop) + " oldest");
}

void AnalyticsDelivery::tick() {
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
        if (r.ok()) acknowledged();
        else failed(r.error != HttpError::None ? std::string(httpErrorName(r.error)) + ": " + r.message
                                                : "status " + std::to_string(r.status));
        return;
    }
    if (now() < nextAttempt_) return;
    std::vector<std::string> lines;
    if (!readLines(lines) || lines.empty()) return;
    if (device_.reachability() == Reachability::NotReachable) {
        failed("no network");
        return;
    }
    const std::size_t n = std::min(lines.size(), settings_.batchSize);
    sent_.assign(lines.begin(), lines.begin() + long(n));
    std::string body;
    for (const auto& l : sent_) body += l + '\n';
    request_ = http_.post(settings_.collectorURL, std::move(body), "application/x-ndjson");
}

void AnalyticsDelivery::acknowledged() {
    std::vector<std::string> lines;
    readLines(lines);
    // The batch is still at the head of the file, unless the bound dropped some of it
    // meanwhile: remove what of it is left there, nothing else.
    std::size_t remove = 0;
    for (std::size_t k = 0; k < sent_.size(); ++k) {
        const std::size_t n = sent_.size() - k;
        if (n <= lines.size() && std::equal(sent_.begin() + long(k), sent_.end(), lines.begin())) {
            remove = n;
            break;
        }
    }
    lines.erase(lines.begin(), lines.begin() + long(remove));
    if (remove > 0 && !writeLines(lines)) {
        failed("the acknowledged lines could not be removed");
        return;
    }
    ++batchesSent_;
    linesDelivered_ += remove;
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
    text << "analytics: delivery to " << settings_.collectorURL << " failed (" << why << "); next try in " << wait << " s";
    log_.warning(text.str());
}

}  // namespace hb
