#include "platform/prefs/preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/durable.h"
#include "platform/core/read_limits.h"

namespace hb {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kVersion = 1;

std::string errnoText(int err) { return std::strerror(err); }

// Keys and values as they appear in JSON, for log lines; never throws.
std::string asJson(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

bool isUtf8(std::string_view text) {
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// The shortest decimal that reads back as the same float keeps the file
// readable ("0.1" rather than "0.10000000149011612").
double jsonNumberFor(float value) {
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, value);
    double shortest = 0;
    auto read = std::from_chars(buf, written.ptr, shortest);
    if (read.ec == std::errc() &&
        std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) == std::bit_cast<std::uint32_t>(value))
        return shortest;
    return static_cast<double>(value);
}

bool sameValue(const std::variant<std::int32_t, float>& a, const std::variant<std::int32_t, float>& b) {
    if (a.index() != b.index()) return false;
    if (const auto* i = std::get_if<std::int32_t>(&a)) return *i == std::get<std::int32_t>(b);
    // Bitwise, so that 0.0 and -0.0 are different values to store.
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) == std::bit_cast<std::uint32_t>(std::get<float>(b));
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Empty when `doc` is a good preferences document (filling `out`), else where
// and what the fault is.
std::string readValues(const json& doc, std::map<std::string, std::variant<std::int32_t, float>, std::less<>>& out) {
    if (!doc.is_object()) return "the top level is not an object";
    auto version = doc.find("version");
    if (version == doc.end()) return "there is no version";
    if (!version->is_number_integer() || version->get<std::int64_t>() != kVersion)
        return "version " + asJson(*version) + " is not " + std::to_string(kVersion);

    if (auto ints = doc.find("ints"); ints != doc.end()) {
        if (!ints->is_object()) return "ints is not an object";
        for (auto it = ints->begin(); it != ints->end(); ++it) {
            const json& v = it.value();
            std::string where = "at ints[" + asJson(it.key()) + "]: " + asJson(v);
            std::int64_t n = 0;
            if (v.is_number_unsigned()) {
                auto u = v.get<std::uint64_t>();
                if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                    return where + " is out of the 32-bit range";
                n = static_cast<std::int64_t>(u);
            } else if (v.is_number_integer()) {
                n = v.get<std::int64_t>();
                if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                    return where + " is out of the 32-bit range";
            } else {
                return where + " is not a whole number";
            }
            out[it.key()] = static_cast<std::int32_t>(n);
        }
    }
    if (auto floats = doc.find("floats"); floats != doc.end()) {
        if (!floats->is_object()) return "floats is not an object";
        for (auto it = floats->begin(); it != floats->end(); ++it) {
            const json& v = it.value();
            std::string where = "at floats[" + asJson(it.key()) + "]: " + asJson(v);
            if (!v.is_number()) return where + " is not a number";
            double d = v.get<double>();
            if (!std::isfinite(d)) return where + " is not a finite number";
            // Past this a double no longer rounds to a finite float (half an ulp above the largest).
            static const double floatLimit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
            if (std::fabs(d) >= floatLimit) return where + " is out of the 32-bit float range";
            if (out.count(it.key())) return where + " is a key that is also in ints";
            out[it.key()] = static_cast<float>(d);
        }
    }
    return {};
}

}  // namespace

Preferences::Preferences(fs::path file, Log& log) : file_(std::move(file)), log_(log) { load(); }

Preferences::~Preferences() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

fs::path Preferences::newTempFile() {
    // Named for this process and this save: no other writer ever opens the same file.
    fs::path tmp = file_;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter_);
    return tmp;
}

void Preferences::takeLock() {
    if (lockFd_ >= 0 || otherCopy_) return;
    fs::path lock = file_;
    lock += ".lock";
    if (unlockable_) return;
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    int err = errno;
    // No folder yet (or a file where it should be): tried again before the first save.
    if (fd < 0 && (err == ENOENT || err == ENOTDIR)) return;
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return;
        }
        err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            otherCopy_ = true;
            log_.warning("preferences: another copy of the game is running on " + file_.parent_path().string() +
                         "; this copy saves no preferences");
            return;
        }
    }
    // Saving without the lock could interleave with another copy's saves: this run does not.
    unlockable_ = true;
    log_.error("preferences: cannot lock " + lock.string() + " (" +
               (err == EISDIR ? "it is a folder" : errnoText(err)) + "); this copy saves no preferences");
}

void Preferences::removeUnfinishedSaves() {
    // A temp file is only ever a save that did not reach its rename: the file itself
    // still holds the state from before it. Only the lock holder saves, so every temp
    // file seen here is one of an earlier run.
    const std::string prefix = file_.filename().string() + ".tmp";
    std::error_code ec;
    fs::path dir = file_.parent_path();
    if (dir.empty()) dir = ".";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code removed;
        if (fs::remove(it->path(), removed))
            log_.info("preferences: removed an unfinished save " + it->path().string());
    }
}

void Preferences::load() {
    if (file_.empty()) return;  // memory only
    takeLock();
    if (lockFd_ >= 0) removeUnfinishedSaves();

    std::string text;
    const ReadResult read = readRegularFile(file_, kMaxFileBytes, text);
    switch (read.status) {
        case ReadStatus::Ok:
            break;
        case ReadStatus::Missing:
            onlyDefaultsOnDisk_ = true;
            return;
        case ReadStatus::TooLarge:
            keepAside(read.reason);
            return;
        case ReadStatus::Unopenable:
        case ReadStatus::NotRegular:
        case ReadStatus::Failed:
            // The progress may well be fine in there: moving or replacing it would lose it.
            leftAlone_ = true;
            log_.error("preferences: cannot read " + file_.string() + " (" + read.reason +
                       "); left it as it is, running on defaults without saving");
            return;
    }
    json doc;
    std::string fault;
    JsonQuirks quirks;
    if (!parseJson(text, doc, fault, kMaxJsonDepth, nullptr, &quirks)) {
        keepAside(fault);
        return;
    }
    decltype(values_) loaded;
    if (fault = readValues(doc, loaded); !fault.empty()) {
        keepAside(fault);
        return;
    }
    values_ = std::move(loaded);
    // Readable all the same; the next save writes neither.
    std::string odd;
    if (quirks.byteOrderMark) odd = "begins with a byte-order mark";
    if (quirks.repeatedKey)
        odd += (odd.empty() ? "" : " and ") + std::string("gives the key ") + asJson(*quirks.repeatedKey) +
               " twice in one object (the last value counts)";
    if (!odd.empty()) log_.warning("preferences: " + file_.string() + " " + odd + "; read it all the same");
}

void Preferences::keepAside(const std::string& fault) {
    std::string head = "preferences: " + file_.string() + " is unreadable (" + fault + "); ";
    if (otherCopy_) {
        log_.warning(head + "left it to the copy of the game that owns the folder and started on defaults");
        return;
    }
    std::string reason = "no free name";
    for (int n = 1; n <= 1000; ++n) {
        fs::path kept = file_;
        kept += ".broken-" + std::to_string(n);
        // A hard link never replaces an existing name, so an earlier kept file is safe.
        if (::link(file_.c_str(), kept.c_str()) == 0) {
            ::unlink(file_.c_str());
            log_.warning(head + "kept it as " + kept.string() + " and started on defaults");
            return;
        }
        int err = errno;
        if (err == EEXIST) continue;
        // No hard links here (or the file is a folder): rename, after checking the name is free.
        struct stat st;
        if (::lstat(kept.c_str(), &st) == 0) continue;
        if (::rename(file_.c_str(), kept.c_str()) == 0) {
            log_.warning(head + "kept it as " + kept.string() + " and started on defaults");
            return;
        }
        reason = errnoText(errno);
        break;
    }
    log_.warning(head + "could not keep it aside (" + reason + "); started on defaults");
}

void Preferences::setInt(std::string_view key, int value) { set(key, static_cast<std::int32_t>(value)); }

void Preferences::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log_.warning("preferences: refused a non-finite value for key " + asJson(std::string(key)));
        return;
    }
    set(key, value);
}

int Preferences::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : 0;
}

float Preferences::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* f = std::get_if<float>(&it->second);
    return f ? *f : 0.0f;
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Some components write their key every frame; only a change reaches the disk.
        if (sameValue(it->second, value)) return;
        it->second = value;
    } else {
        // The file is JSON: a key it cannot hold would come back different after a restart.
        if (!isUtf8(key)) {
            log_.warning("preferences: refused key " + asJson(std::string(key)) + " (not UTF-8 text)");
            return;
        }
        values_.emplace(std::string(key), value);
    }
    if (batchDepth_ > 0) {
        batchPending_ = true;
        return;
    }
    save();
}

void Preferences::save(bool defaults) {
    if (file_.empty() || !saving()) return;  // memory only
    // From the first save of anything else on, every save waits for the disk.
    if (!defaults) onlyDefaultsOnDisk_ = false;
    const bool durable = !onlyDefaultsOnDisk_;
    json doc = {{"version", kVersion}, {"ints", json::object()}, {"floats", json::object()}};
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            doc["ints"][key] = *i;
        else
            doc["floats"][key] = jsonNumberFor(std::get<float>(value));
    }
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    std::string error;
    if (writeFile(text, durable, error)) {
        ++writeCount_;
        if (durable) ++durableWriteCount_;
        if (!lastFailure_.empty()) log_.info("preferences: saved " + file_.string() + " again");
        lastFailure_.clear();
        return;
    }
    if (error.empty()) return;  // the simulated crash, or another copy owns the folder
    // A failing folder stays failing; one line per kind of failure, not per frame.
    if (error != lastFailure_)
        log_.error("preferences: could not save " + file_.string() + " (" + error + "); keeping the values in memory");
    lastFailure_ = error;
}

bool Preferences::writeFile(const std::string& text, bool durable, std::string& error) {
    fs::path dir = file_.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the folder " + dir.string() + ": " + ec.message();
        return false;
    }

    // The folder may have been made just now; a copy that started meanwhile may hold it.
    takeLock();
    if (lockFd_ < 0) return false;  // another copy holds it, or it cannot be had: said once, by takeLock
    fs::path tmp = newTempFile();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + ": " + errnoText(errno);
        return false;
    }
    if (!writeAll(fd, text) || (durable && ::fsync(fd) != 0)) {
        error = "cannot write " + tmp.string() + ": " + errnoText(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot write " + tmp.string() + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (crashBeforeRename_) return false;

    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        error = "cannot replace it: " + errnoText(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (durable) syncRenamed(dir);
    return true;
}

fs::path Preferences::defaultDataDir() {
    // Relative XDG paths are to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "hushabye";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "hushabye";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir) / ".local" / "share" / "hushabye";
    return "hushabye";
}

}  // namespace hb
