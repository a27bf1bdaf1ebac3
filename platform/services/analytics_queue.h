// The analytics queue's file operations — shared by the copy that appends events and the
// one that delivers them, which may be two copies of the game on one data folder.
//
// Every change of the queue (an append, a rewrite, a reservation of event numbers)
// happens under QueueLock, an advisory lock on "<queue>.lock" that is never renamed, so
// a rewrite cannot lose a line appended between its read and its rename. A rewrite goes
// through a temp file of a name no other writer uses, then a rename. The reader takes
// only a regular file, reads it in pieces and keeps no line over its cap in memory: an
// oversized line (a damaged folder) is counted and skipped, never read whole. A last line
// without its newline is an append still under way (or torn by a crash) and is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/read_limits.h"

namespace hb {

// Splits a queue's bytes into lines as they come, piece by piece.
class QueueLineReader {
public:
    explicit QueueLineReader(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}
    void feed(std::string_view bytes);
    // After the last piece: whatever follows the last newline is left out (torn).
    void end();

    std::vector<std::string> lines;  // whole lines of at most the cap, without '\n'; empty ones skipped
    std::size_t oversized = 0;       // lines over the cap, skipped
    std::uintmax_t oversizedBytes = 0;
    std::uintmax_t tornBytes = 0;  // bytes after the last newline

private:
    std::size_t maxLineBytes_;
    std::string current_;
    bool skipping_ = false;
    std::uintmax_t skipped_ = 0;
};

// Reads `file` through `reader` (then calls end()). Missing is an empty queue.
ReadResult readQueueFile(const std::filesystem::path& file, QueueLineReader& reader);

// True when `line` is one JSON object (nested at most a few levels), as every event is.
bool isEventLine(std::string_view line);

// The queue's lock, held from construction to destruction. Waits for another holder up
// to `waitSeconds`; held() is false (with `error`) when that passed or the lock file
// cannot be used.
class QueueLock {
public:
    QueueLock(const std::filesystem::path& queueFile, double waitSeconds, std::string& error);
    ~QueueLock();
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Replaces `file` with `text` through a temp file of a name of this process alone,
// atomically; false with `error`, leaving `file` as it was. `durable`: the temp file and
// the folder are synced, so the new text survives a power cut.
bool replaceFile(const std::filesystem::path& file, const std::string& text, bool durable, std::string& error);
// The same with `lines`, each followed by '\n'.
bool replaceQueueFile(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string& error);

// Temp files of rewrites that never reached their rename (a crash): removed, under the lock.
void removeUnfinishedRewrites(const std::filesystem::path& file);

// A free "<file>.set-aside-<n>" name.
std::filesystem::path setAsideName(const std::filesystem::path& file);

}  // namespace hb
