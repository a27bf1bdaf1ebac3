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

namespace {

std::string errnoText() { return std::strerror(errno); }

// Opens the queue for appending without blocking on whatever is in its place; -1 with
// `error` unless it is a regular file.
int openQueue(const fs::path& file, int flags, std::string& error) {
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot open it: " + errnoText();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Analytics::Analytics(fs::path dataDir, Log& log) : dataDir_(std::move(dataDir)), log_(log) {
    if (dataDir_.empty()) return;
    file_ = dataDir_ / kFileName;
    cutTornLine();
}

void Analytics::cutTornLine() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return;
    std::string error;
    const int fd = openQueue(file_, O_RDWR, error);
    if (fd < 0) {
        log_.error("analytics: cannot use " + file_.string() + " (" + error + "); keeping events in memory only");
        file_.clear();
        return;
    }
    struct stat st {};
    off_t end = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    // Back from the end to the last newline: whatever follows it is a line an
    // interrupted append left unfinished.
    char buf[4096];
    off_t keep = end;
    bool found = end == 0;
    while (!found && keep > 0) {
        const off_t from = keep > off_t(sizeof buf) ? keep - off_t(sizeof buf) : 0;
        const ssize_t n = ::pread(fd, buf, std::size_t(keep - from), from);
        if (n <= 0) break;
        for (ssize_t i = n; i-- > 0;)
            if (buf[i] == '\n') {
                keep = from + i + 1;
                found = true;
                break;
            }
        if (!found) keep = from;
    }
    if (found || keep == 0) {
        if (keep < end) {
            if (::ftruncate(fd, keep) == 0)
                log_.warning("analytics: " + file_.string() + " ended in a torn line (" + std::to_string(end - keep) +
                             " bytes, from an interrupted run); cut it off");
            else
                log_.error("analytics: cannot cut the torn last line of " + file_.string() + ": " + errnoText());
        }
    }
    ::close(fd);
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
    } else if ((fd = openQueue(file_, O_WRONLY | O_CREAT | O_APPEND, error)) >= 0) {
        struct stat st {};
        const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        // One append of whole lines: a reader, or a copy appending too, never sees half a flush.
        ssize_t n;
        do n = ::write(fd, text.data(), text.size());
        while (n < 0 && errno == EINTR);
        if (n < 0) error = "cannot write it: " + errnoText();
        else if (std::size_t(n) != text.size()) error = "cannot write it: the disk took only part of it";
        // All or nothing: the events stay queued, so half of them must not stay in the file.
        if (!error.empty() && before >= 0) (void)::ftruncate(fd, before);
        if (::close(fd) != 0 && error.empty()) error = "cannot write it: " + errnoText();
    }
    if (!error.empty()) {
        log_.error("analytics: could not write " + file_.string() + " (" + error + "); keeping " +
                   std::to_string(queue_.size()) + " events for the next flush");
        return;
    }
    queue_.clear();
}

}  // namespace hb
