#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <system_error>

#include "platform/core/durable.h"
#include "platform/core/read_limits.h"
#include "platform/services/analytics_queue.h"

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

std::string newInstallationId() {
    std::random_device rd;
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", unsigned(rd()), unsigned(rd()), unsigned(rd()),
                  unsigned(rd()));
    return text;
}

bool isInstallationId(const json& j) {
    if (!j.is_string() || j.get_ref<const std::string&>().size() != 32) return false;
    for (char c : j.get_ref<const std::string&>())
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Far beyond any run's events, far below where the number would lose its meaning.
constexpr std::uint64_t kMaxSeq = std::uint64_t(1) << 52;

}  // namespace

Analytics::Analytics(fs::path dataDir, Log& log) : dataDir_(std::move(dataDir)), log_(log) {
    if (dataDir_.empty()) return;
    file_ = dataDir_ / kFileName;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return;
    // Under the lock: another copy may be appending right now, or rewriting.
    std::string error;
    QueueLock lock(file_, kLockWaitSeconds, error);
    if (lock.held()) {
        removeUnfinishedRewrites(file_);
        removeUnfinishedRewrites(dataDir_ / kIdFileName);
    }
    cutTornLine();
}

bool Analytics::reserve(std::size_t count, std::string& error) {
    if (!installation_.empty() && seqEnd_ - nextSeq_ >= count) return true;
    // The file decides, every time: another copy may have reserved numbers meanwhile.
    const fs::path idFile = dataDir_ / kIdFileName;
    std::string text;
    const ReadResult read = readRegularFile(idFile, 4096, text);
    std::string installation;
    std::uint64_t next = 1;
    if (read.ok()) {
        json j;
        std::string fault;
        if (!parseJson(text, j, fault, 2)) {
        } else if (!j.is_object() || !isInstallationId(j.value("installation", json())) ||
                   !j.value("nextSeq", json()).is_number_unsigned() || j["nextSeq"].get<std::uint64_t>() < 1 ||
                   j["nextSeq"].get<std::uint64_t>() > kMaxSeq) {
            fault = "it does not hold an installation id and a next number";
        } else {
            installation = j["installation"].get<std::string>();
            next = j["nextSeq"].get<std::uint64_t>();
        }
        if (installation.empty())
            log_.warning("analytics: " + idFile.string() + " is damaged (" + fault +
                         "); events from now on carry a new installation id");
    } else if (read.status != ReadStatus::Missing) {
        error = "cannot read " + idFile.string() + " (" + read.reason + ")";
        return false;
    }
    if (installation.empty()) installation = newInstallationId();
    const std::uint64_t end = next + std::max<std::uint64_t>(kSeqBlock, count);
    const json saved = {{"installation", installation}, {"nextSeq", end}};
    // Durable before any event uses a number: after a power cut the file never hands
    // out a number that an event already delivered carries.
    if (!replaceFile(idFile, saved.dump() + "\n", true, error)) return false;
    installation_ = installation;
    nextSeq_ = next;
    seqEnd_ = end;
    return true;
}

void Analytics::cutTornLine() {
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

    std::string error;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) error = "cannot create the folder " + dataDir_.string() + ": " + ec.message();
    // Held until the append is done: numbers and lines go in together.
    std::optional<QueueLock> lock;
    if (error.empty()) {
        lock.emplace(file_, kLockWaitSeconds, error);
        if (lock->held()) reserve(queue_.size(), error);
    }
    std::string text;
    if (error.empty()) {
        for (std::size_t index : queue_) {
            const AnalyticsEvent& e = events_[index];
            json line = {
                {"event", e.name}, {"params", json::object()}, {"installation", installation_}, {"seq", nextSeq_++}};
            for (const auto& [key, value] : e.parameters) line["params"][key] = value;
            // Game text is not always valid UTF-8; a replaced byte beats a lost event.
            text += line.dump(-1, ' ', false, json::error_handler_t::replace);
            text += '\n';
        }
    }
    int fd = -1;
    if (!error.empty()) {
    } else if ((fd = openQueue(file_, O_WRONLY | O_CREAT | O_APPEND, error)) >= 0) {
        struct stat st {};
        const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        // One append of whole lines: a reader, or a copy appending too, never sees half a flush.
        ssize_t n;
        do n = ::write(fd, text.data(), text.size());
        while (n < 0 && errno == EINTR);
        if (n < 0)
            error = "cannot write it: " + errnoText();
        else if (std::size_t(n) != text.size())
            error = "cannot write it: the disk took only part of it";
        // All or nothing: the events stay queued, so half of them must not stay in the file.
        if (!error.empty() && before >= 0) (void)::ftruncate(fd, before);
        if (::close(fd) != 0 && error.empty()) error = "cannot write it: " + errnoText();
    }
    if (!error.empty()) {
        log_.error("analytics: could not write " + file_.string() + " (" + error + "); keeping " +
                   std::to_string(queue_.size()) + " events for the next flush");
        return;
    }
    syncAppended(file_.parent_path());
    queue_.clear();
}

}  // namespace hb
