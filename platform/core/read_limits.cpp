/*
 * Reads a file into memory under a byte cap and turns text into a JSON value under a depth cap,
 * reporting bad input through a status or a message. The file is opened first and then examined
 * through its descriptor, so the checks and the reads concern the same file. Parsing passes the
 * library's events through a counting filter to its own value builder, and the filter ends the
 * parse at the first level too deep. The two halves share no state.
 */
#include "platform/core/read_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace hb {

namespace {

// Owns the descriptor, so each return path closes it; a negative one, from a failed open, is left
// alone. It must not be copied, or the descriptor would be closed twice.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// nlohmann's texts start with "[json.exception.parse_error.101] "; the rest is the news.
std::string withoutTag(std::string what) {
    // The rfind at position 0 looks only at the start, so an untagged message that happens to
    // contain "] " stays whole.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

// Builds the value as nlohmann's own parser does, counting how deep it is.
class DepthLimitedSax {
public:
    DepthLimitedSax(nlohmann::json& out, int maxDepth, JsonQuirks* quirks)
        : dom_(out, false), maxDepth_(maxDepth), quirks_(quirks) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(nlohmann::json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(nlohmann::json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(nlohmann::json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // One set per open object: in {"a":{"a":1}} the inner key meets an empty set and is no
        // repeat.
        if (quirks_) keys_.emplace_back();
        return deeper() && dom_.start_object(n);
    }
    bool key(std::string& k) {
        // Once a repeat is recorded the test stops early, and later keys are not even inserted.
        if (quirks_ && !quirks_->repeatedKey && !keys_.back().insert(k).second) quirks_->repeatedKey = k;
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        if (quirks_) keys_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = withoutTag(e.what());
        return false;
    }

    const std::string& error() const { return error_; }
    // A refused level is counted but never taken back, so this stays true after the parse stops.
    // With a cap of 2, "[[[" leaves depth_ at 3.
    bool tooDeep() const { return depth_ > maxDepth_; }

private:
    bool deeper() {
        if (++depth_ <= maxDepth_) return true;
        error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
    int maxDepth_;
    JsonQuirks* quirks_;
    std::vector<std::unordered_set<std::string>> keys_;  // of each open object, with quirks
    int depth_ = 0;
    std::string error_;
};

}  // namespace

ReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so that a pipe in the file's place cannot hold the open.
    Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) {
        const int err = errno;
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist there
        // either.
        if (err == ENOENT || err == ENOTDIR) return {ReadStatus::Missing, std::strerror(err)};
        return {ReadStatus::Unopenable, std::string("cannot open it: ") + std::strerror(err)};
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {ReadStatus::Failed, std::string("cannot read it: ") + std::strerror(errno)};
    if (!S_ISREG(st.st_mode))
        return {ReadStatus::NotRegular, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"};
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > maxBytes)
        return {ReadStatus::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes"};
    out.reserve(std::size_t(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR) continue;
            const int err = errno;
            // The caller gets the whole file or an empty string, never the part read so far.
            out.clear();
            return {ReadStatus::Failed, std::string("cannot read it: ") + std::strerror(err)};
        }
        // The file may grow while it is read.
        if (out.size() + std::size_t(n) > maxBytes) {
            out.clear();
            return {ReadStatus::TooLarge, "it is larger than " + std::to_string(maxBytes) + " bytes"};
        }
        out.append(buf, std::size_t(n));
    }
    return {};
}

std::string readFault(const std::filesystem::path& file, const ReadResult& result) {
    return file.string() + ": cannot be read (" + result.reason + ")";
}

bool parseJson(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth, bool* tooDeep,
               JsonQuirks* quirks) {
    if (tooDeep) *tooDeep = false;
    // Clearing repeatedKey matters: a value left from an earlier parse would switch the repeat
    // check off. The byte-order mark is only noted here, since the parser skips it itself.
    if (quirks) *quirks = JsonQuirks{text.starts_with("\xEF\xBB\xBF"), std::nullopt};
    // Built aside, so that a failed parse leaves the caller's `out` as it was.
    nlohmann::json value;
    DepthLimitedSax sax(value, maxDepth, quirks);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::exception& e) {  // e.g. a number too large for a double
        error = withoutTag(e.what());
        return false;
    }
    if (!ok) {
        if (tooDeep) *tooDeep = sax.tooDeep();
        error = sax.error().empty() ? "not valid JSON" : sax.error();
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace hb
