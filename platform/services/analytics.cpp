#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

namespace hb {

namespace fs = std::filesystem;
using nlohmann::json;

Analytics::Analytics(fs::path dataDir, Log& log) : dataDir_(std::move(dataDir)), log_(log) {
    if (!dataDir_.empty()) file_ = dataDir_ / kFileName;
}

bool Analytics::customEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    if (!enabled_) return false;
    events_.push_back({std::string(name), parameters});
    queue_.push_back(events_.size() - 1);
    return true;
}

void Analytics::flush() {
    ++flushCount_;
    if (queue_.empty()) return;
    if (file_.empty()) {
        queue_.clear();
        return;
    }

    std::string text;
    for (std::size_t index : queue_) {
        const AnalyticsEvent& e = events_[index];
        json line = {{"event", e.name}, {"params", json::object()}, {"seq", index + 1}};
        for (const auto& [key, value] : e.parameters) line["params"][key] = value;
        // Game text is not always valid UTF-8; a replaced byte beats a lost event.
        text += line.dump(-1, ' ', false, json::error_handler_t::replace);
        text += '\n';
    }

    std::string error;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    int fd = -1;
    if (ec) {
        error = "cannot create the folder " + dataDir_.string() + ": " + ec.message();
    } else if ((fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) < 0) {
        error = "cannot open it: " + std::string(std::strerror(errno));
    } else {
        struct stat st {};
        off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot write it: " + std::string(std::strerror(errno));
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // All or nothing: the events stay queued, so half of them must not stay in the file.
        if (!error.empty() && before >= 0) (void)::ftruncate(fd, before);
        if (::close(fd) != 0 && error.empty()) error = "cannot write it: " + std::string(std::strerror(errno));
    }
    if (!error.empty()) {
        log_.error("analytics: could not write " + file_.string() + " (" + error + "); keeping " +
                   std::to_string(queue_.size()) + " events for the next flush");
        return;
    }
    queue_.clear();
}

}  // namespace hb
