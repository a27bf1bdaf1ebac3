// Preferences — the saved settings and progress keys, kept across runs.
//
// Each text key holds one 32-bit int or one finite 32-bit float; the last write
// decides the type. Every change is saved at once by replacing the file
// atomically, so a crash leaves the old or the new state, never a broken file.
// Writing the value already stored touches nothing on disk. Each replace waits for
// the disk (fsync of the file and the folder), except the Defaults batches of a first
// start, which only the next start would write again (see Defaults). Only a regular file of
// at most kMaxFileBytes is read. A file that is there but cannot be parsed is kept
// aside as "<file>.broken-<n>" (one warning) and the game starts on defaults; one
// that cannot be opened at all (permissions, a folder or pipe in its place) is left
// where it is: the game runs on defaults in memory and never overwrites it (one error).
// One running game owns a data folder: the first holds an advisory lock on
// "<file>.lock"; a second copy on the same folder runs on the values it read but saves
// nothing (one warning), and so does a copy that cannot take the lock at all (a folder in
// its place: one error). A file with a byte-order mark or a key given twice is read (the
// last value counts) with one warning. Problems are logged; nothing is thrown. Not thread-safe: use
// from the game loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/log.h"

namespace hb {

class Preferences {
public:
    // Loads `file` (usually <dataDir>/preferences.json); a missing file is an empty store.
    // An empty path keeps everything in memory (tests that need no disk).
    Preferences(std::filesystem::path file, Log& log);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void setInt(std::string_view key, int value);
    // 0 when the key is absent or holds a float.
    int getInt(std::string_view key) const;
    // Non-finite values are refused (the file could not hold them).
    void setFloat(std::string_view key, float value);
    // 0 when the key is absent or holds an int.
    float getFloat(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    const std::filesystem::path& file() const { return file_; }

    // Holds the saves of a group of changes (the first-start defaults, a repair of several
    // keys) and writes them as one replace when the outermost batch ends, so that a group
    // costs one save. A crash inside a batch keeps the state from before it.
    class Batch {
    public:
        explicit Batch(Preferences& prefs) : Batch(prefs, false) {}
        ~Batch() {
            if (--prefs_.batchDepth_ == 0) {
                const bool defaults = prefs_.batchDefaults_;
                prefs_.batchDefaults_ = false;
                if (prefs_.batchPending_) {
                    prefs_.batchPending_ = false;
                    prefs_.save(defaults);
                }
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    protected:
        Batch(Preferences& prefs, bool defaults) : prefs_(prefs) {
            prefs_.batchDefaults_ = (prefs_.batchDepth_ == 0 || prefs_.batchDefaults_) && defaults;
            ++prefs_.batchDepth_;
        }

    private:
        Preferences& prefs_;
    };

    // A batch of values the game writes again whenever it finds them missing (the
    // first-start defaults, a state reset at every start). On a folder that held no
    // file at start, and before anything else was saved, it is written as one replace
    // without waiting for the disk (no fsync): a crash can then lose only what the
    // next start writes again, and a later save makes it durable with its own. Once
    // anything else was saved, or when the file was there at start, it saves as any
    // batch. A plain Batch opened inside it makes the whole group a plain one.
    class Defaults : public Batch {
    public:
        explicit Defaults(Preferences& prefs) : Batch(prefs, true) {}
    };

    // $XDG_DATA_HOME/hushabye, else $HOME/.local/share/hushabye.
    static std::filesystem::path defaultDataDir();
    static constexpr const char* kFileName = "preferences.json";
    // Far above what the game's keys take; a larger file is a broken one.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    // False when this run will not write the file (another copy owns the folder, the
    // folder's lock cannot be had, or the file could not be opened and is left alone).
    bool saving() const { return !otherCopy_ && !leftAlone_ && !unlockable_; }
    // True when this run holds the data folder's lock: it owns the folder.
    bool holdsFolderLock() const { return lockFd_ >= 0; }

    // How many times the file was replaced by this instance, and how many of those
    // replaces waited for the disk.
    int writeCountForTests() const { return writeCount_; }
    int durableWriteCountForTests() const { return durableWriteCount_; }
    // Makes every save stop right after the temp file is written, as if the
    // game died before the rename.
    void setCrashBeforeRenameForTests(bool crash) { crashBeforeRename_ = crash; }

private:
    using Value = std::variant<std::int32_t, float>;

    void load();
    void set(std::string_view key, Value value);
    // `defaults`: the group is one of Defaults only (see there).
    void save(bool defaults = false);
    // True when the file was replaced; else `error` says why (empty after a simulated
    // crash, or when another copy owns the folder). `durable`: the temp file and the
    // folder are synced, so the new state survives a power cut.
    bool writeFile(const std::string& text, bool durable, std::string& error);
    void keepAside(const std::string& fault);
    // Takes the folder's lock if no other copy holds it; sets otherCopy_ if one does.
    void takeLock();
    void removeUnfinishedSaves();
    std::filesystem::path newTempFile();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Value, std::less<>> values_;
    int writeCount_ = 0;
    int durableWriteCount_ = 0;
    int batchDepth_ = 0;
    bool batchPending_ = false;   // a change inside the open batch is not saved yet
    bool batchDefaults_ = false;  // the open batch holds Defaults only
    // No file was there at start and nothing but defaults was saved since: whatever is
    // on disk now, the next start would write again.
    bool onlyDefaultsOnDisk_ = false;
    bool crashBeforeRename_ = false;
    int lockFd_ = -1;
    bool otherCopy_ = false;
    bool unlockable_ = false;  // the lock file cannot be opened or locked (a folder in its place)
    bool leftAlone_ = false;
    unsigned tempCounter_ = 0;
    // The reason of the last failed save; repeats of it are not logged again.
    std::string lastFailure_;
};

}  // namespace hb
