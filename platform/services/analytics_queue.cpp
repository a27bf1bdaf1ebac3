/*
 * Gives a queue file of newline-ended records a shared lock, a bounded reader and a replacement by
 * rename. A caller takes QueueLock first and keeps it across its reading, replacing and cleaning
 * up, because none of those functions takes the lock itself. The read path runs from readQueueFile
 * through QueueLineReader, which carries a half-seen line from one piece to the next. The write
 * path builds the whole new text in a temp file beside the target, so readers see either the old
 * file or the new one. Failures come back as a status or an error text.
 */
#include "platform/services/analytics_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/durable.h"

namespace hb {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Events are flat: {"event":…,"params":{…},…}.
constexpr int kMaxEventDepth = 4;

}  // namespace

// A line may span several calls. With a cap of 5, the pieces "abc" and "def\n" give 3 + 3 > 5 at
// the second piece: the 3 held bytes move to skipped_, 3 more are added, and the newline books one
// oversized line of 6 bytes.
void QueueLineReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, nl);
        // Tested before appending, so current_ never grows past the cap; a line of exactly the cap
        // is kept.
        if (!skipping_ && current_.size() + piece.size() > maxLineBytes_) {
            skipping_ = true;
            skipped_ = current_.size();
            current_.clear();
        }
        if (skipping_)
            skipped_ += piece.size();
        else
            current_.append(piece);
        // No newline yet: current_ or skipped_ keeps its state for the next piece.
        if (nl == std::string_view::npos) return;
        if (skipping_) {
            ++oversized;
            oversizedBytes += skipped_;
            skipping_ = false;
            skipped_ = 0;
        } else if (!current_.empty()) {
            lines.push_back(std::move(current_));
        }
        // A moved-from string has an unspecified value, so it is cleared before the next line
        // starts.
        current_.clear();
        bytes.remove_prefix(nl + 1);
    }
}

// Counts the tail whether it was being held or skipped, then resets the partial state; lines and
// the oversized totals stay for the caller.
void QueueLineReader::end() {
    tornBytes = skipping_ ? skipped_ : current_.size();
    current_.clear();
    skipping_ = false;
    skipped_ = 0;
}

ReadResult readQueueFile(const fs::path& file, QueueLineReader& reader) {
    ReadResult r;
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the type check below then
    // turns the pipe away.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        reader.end();
        r.status = err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unopenable;
        r.reason = err == ENOENT || err == ENOTDIR ? "there is no such file" : "cannot open it: " + errnoText(err);
        return r;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reader.end();
        r.status = ReadStatus::NotRegular;
        r.reason = "it is not a regular file";
        return r;
    }
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Lines completed before the error stay in the reader, so the caller must look at the
            // status before taking them for the whole queue.
            r.status = ReadStatus::Failed;
            r.reason = "cannot read it: " + errnoText(errno);
            break;
        }
        if (n == 0) break;
        reader.feed(std::string_view(buf, std::size_t(n)));
    }
    ::close(fd);
    reader.end();
    return r;
}

bool isEventLine(std::string_view line) {
    nlohmann::json j;
    std::string error;
    // Valid JSON is not enough: an array or a bare number parses but is no event.
    return parseJson(line, j, error, kMaxEventDepth) && j.is_object();
}

QueueLock::QueueLock(const fs::path& queueFile, double waitSeconds, std::string& error) {
    fs::path lock = queueFile;
    lock += ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot open the lock " + lock.string() + ": " + errnoText(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "the lock " + lock.string() + " is not a regular file";
        return;
    }
    // Another copy holds it for one append or one rewrite: a few milliseconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        // A blocking flock has no time limit, so the lock is tried without blocking, about once a
        // millisecond, until the deadline.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        const int err = errno;
        if (err != EWOULDBLOCK && err != EINTR) {
            error = "cannot lock " + lock.string() + ": " + errnoText(err);
            break;
        }
        // Checked after an attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() >= until) {
            error = "another copy of the game held " + lock.string() + " too long";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
}

QueueLock::~QueueLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

namespace {

const std::string kTempTag = ".rewrite-";

fs::path newTempName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    fs::path tmp = file;
    // The process id separates running copies and the atomic counter separates calls within one,
    // as in "analytics.jsonl.rewrite-4121-1".
    tmp += kTempTag + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return tmp;
}

}  // namespace

bool replaceQueueFile(const fs::path& file, const std::vector<std::string>& lines, std::string& error) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    return replaceFile(file, text, false, error);
}

bool replaceFile(const fs::path& file, const std::string& text, bool durable, std::string& error) {
    const fs::path tmp = newTempName(file);
    // O_EXCL fails on a name already present instead of writing into someone else's file.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + ": " + errnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the text; done moves on by what was accepted and the loop
        // sends the rest.
        if (n <= 0) {
            error =
                "cannot write " + tmp.string() + ": " + (n < 0 ? errnoText(errno) : std::string("the disk is full"));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += std::size_t(n);
    }
    const bool synced = !durable || ::fsync(fd) == 0;
    // Saved at once, because close() can overwrite errno before the message is built.
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = "cannot write " + tmp.string() + ": " + errnoText(synced ? errno : syncError);
        ::unlink(tmp.c_str());
        return false;
    }
    // The temp file lies in the target's own folder, so the rename stays on one file system and
    // swaps the file in one step.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (durable) syncRenamed(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    return true;
}

// Needs the queue's lock held: without it, this could delete the temp file of a rewrite still
// running in another copy.
void removeUnfinishedRewrites(const fs::path& file) {
    const std::string prefix = file.filename().string() + kTempTag;
    std::error_code ec;
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0) continue;
        // A separate error code, so one file that cannot be removed does not end the loop through
        // ec.
        std::error_code removed;
        fs::remove(it->path(), removed);
    }
}

fs::path setAsideName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path p = file;
        p += ".set-aside-" + std::to_string(n);
        struct stat st {};
        // lstat does not follow links, so a dangling symbolic link counts as a taken name. Nothing
        // is created here; the name is not reserved.
        if ((::lstat(p.c_str(), &st) != 0 && errno == ENOENT) || n >= 100000) return p;
    }
}

}  // namespace hb
