// Preferences — the saved settings and progress keys, kept across runs.
//
// Each text key holds one 32-bit int or one finite 32-bit float; the last write
// decides the type. Every change is saved at once by replacing the file
// atomically, so a crash leaves the old or the new state, never a broken file.
// Writing the value already stored touches nothing on disk. A file that cannot
// be read is kept aside as "<file>.broken-<n>" and the game starts on defaults.
// Problems are logged; nothing is thrown. Not thread-safe: use from the game loop.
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
        explicit Batch(Preferences& prefs) : prefs_(prefs) { ++prefs_.batchDepth_; }
        ~Batch() {
            if (--prefs_.batchDepth_ == 0 && prefs_.batchPending_) {
                prefs_.batchPending_ = false;
                prefs_.save();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& prefs_;
    };

    // $XDG_DATA_HOME/hushabye, else $HOME/.local/share/hushabye.
    static std::filesystem::path defaultDataDir();
    static constexpr const char* kFileName = "preferences.json";

    // How many times the file was replaced by this instance.
    int writeCountForTests() const { return writeCount_; }
    // Makes every save stop right after the temp file is written, as if the
    // game died before the rename.
    void setCrashBeforeRenameForTests(bool crash) { crashBeforeRename_ = crash; }

private:
    using Value = std::variant<std::int32_t, float>;

    void load();
    void set(std::string_view key, Value value);
    void save();
    // True when the file was replaced; else `error` says why (empty after a simulated crash).
    bool writeFile(const std::string& text, std::string& error) const;
    void keepAside(const std::string& fault);
    std::filesystem::path tempFile() const;

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, Value, std::less<>> values_;
    int writeCount_ = 0;
    int batchDepth_ = 0;
    bool batchPending_ = false;  // a change inside the open batch is not saved yet
    bool crashBeforeRename_ = false;
    // The reason of the last failed save; repeats of it are not logged again.
    std::string lastFailure_;
};

}  // namespace hb
