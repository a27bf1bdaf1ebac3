/*
 * Answers the game's questions about its device and carries out its requests, keeping the results
 * as state the game can read back. Reachability comes from a forced value, else from a cached
 * probe that walks the interface list. Opening a URL goes through a check, a record and a log
 * line, then, unless headless, a child process whose end is awaited on a detached thread. That
 * thread shares just the failure list with the device, under the list's mutex; the other members
 * have no lock.
 */
#include "platform/services/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace hb {

namespace {

constexpr auto kProbeLifetime = std::chrono::seconds(1);

// Log lines stay one line, whatever a URL holds.
std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, so the output is unambiguous: a newline becomes \x0a,
        // while a typed backslash becomes \x5c. Bytes above 0x7f pass unchanged, which keeps UTF-8
        // text readable.
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Empty when the URL may be opened, else why not.
std::string refusal(std::string_view url) {
    if (url.empty()) return "it is empty";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "it holds a space or a control character";
    auto sep = url.find("://");
    if (sep == std::string_view::npos) return "it has no scheme";
    std::string scheme;
    for (char c : url.substr(0, sep)) scheme += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "only http, https and market links are opened";
    std::string_view rest = url.substr(sep + 3);
    if (rest.empty() || rest.front() == '/') return "it has no host";
    return {};
}

bool usableAddress(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        sockaddr_in in;
        std::memcpy(&in, addr, sizeof in);
        std::uint32_t host = ntohl(in.sin_addr.s_addr);
        // 0.0.0.0 and self-assigned 169.254/16 reach nothing beyond the cable.
        return host != 0 && (host >> 16) != 0xa9fe;
    }
    if (addr->sa_family == AF_INET6) {
        sockaddr_in6 in6;
        std::memcpy(&in6, addr, sizeof in6);
        const unsigned char* b = in6.sin6_addr.s6_addr;
        // Every up interface has an fe80::/10 address; it says nothing about reachability.
        bool linkLocal = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
        // True for :: and ::1, whose first 15 bytes are zero and whose last is 0 or 1.
        bool zeroOrLoopback = true;
        for (int i = 0; i < 15; ++i) zeroOrLoopback &= b[i] == 0;
        zeroOrLoopback &= b[15] <= 1;
        return !linkLocal && !zeroOrLoopback;
    }
    return false;
}

}  // namespace

Device::Device(Log& log)
    : log_(log), probe_(&Device::probeInterfaces), clock_([] { return std::chrono::steady_clock::now(); }) {}

Reachability Device::reachabilityOf(const ifaddrs* interfaces) {
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // getifaddrs may list an interface without an address, with a null pointer here.
        if (!i->ifa_addr) continue;
        unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        // One usable address is enough, whatever the medium, so this function never reports the
        // carrier network.
        if (usableAddress(i->ifa_addr)) return Reachability::ReachableViaLocalAreaNetwork;
    }
    return Reachability::NotReachable;
}

Reachability Device::probeInterfaces() {
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces; the browser knows whether it is online.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) ? Reachability::ReachableViaLocalAreaNetwork
                                                            : Reachability::NotReachable;
#endif
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability r = reachabilityOf(list);
    ::freeifaddrs(list);
    return r;
}

Reachability Device::reachability() const {
    if (forced_) return *forced_;
    auto now = clock_();
    // An answer cached at 10.0 s serves a call at 10.9 s, and a call at 11.0 s probes again. The
    // last test covers a supplied clock that steps back, which would otherwise keep an old answer
    // alive.
    if (!cached_ || now - cachedAt_ >= kProbeLifetime || now < cachedAt_) {
        cached_ = probe_();
        cachedAt_ = now;
    }
    return *cached_;
}

void Device::forceReachability(std::optional<Reachability> forced) {
    forced_ = forced;
    // Dropping the cache makes the first call after nullopt probe at once instead of returning an
    // answer from before the override.
    cached_.reset();
}

void Device::setProbeForTests(Probe probe) {
    probe_ = std::move(probe);
    cached_.reset();
}

void Device::setClockForTests(Clock clock) {
    clock_ = std::move(clock);
    // Times from two clocks cannot be compared, so the cached time must not outlive the old clock.
    cached_.reset();
}

bool Device::openUrl(std::string_view url) {
    if (std::string why = refusal(url); !why.empty()) {
        log_.warning("refused to open URL " + printable(url) + ": " + why);
        failures_->add(std::string(url));
        return false;
    }
    // Recorded before the attempt, so the list also holds URLs opened headless and those whose
    // opener failed, but no refused ones.
    openedUrls_.emplace_back(url);
    // Needs no escaping, since refusal() has already turned away control characters.
    log_.info("open URL " + std::string(url));
    if (headless_) return true;
#ifdef __EMSCRIPTEN__
    // A new tab, with no way back to the game's page; a blocked pop-up is a failure.
    const int opened = EM_ASM_INT(
        {
            var w = window.open(UTF8ToString($0), '_blank');
            if (w) w.opener = null;
            return w ? 1 : 0;
        },
        std::string(url).c_str());
    if (!opened) failures_->add(std::string(url));
    return opened != 0;
#endif

    std::string program = opener_;
    std::string argument(url);
    // argv takes writable char pointers, hence the local copies, which must live until the spawn
    // returns.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // An argument vector, not a shell: nothing in the URL is interpreted.
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error number, so the message uses rc and not errno.
    if (rc != 0) {
        log_.error("could not open URL " + std::string(url) + " with " + program + ": " + std::strerror(rc));
        failures_->add(std::string(url));
        return false;
    }
    // The game does not wait for the browser; a waiting thread reaps the opener so no
    // zombie is left, and notes an opener that failed (it found no browser).
    try {
        // Captures the shared failure list and not this, so the thread may outlive the Device.
        std::thread([pid, failures = failures_, failed = std::string(url)]() mutable {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            // Death by a signal counts as a failure, like a non-zero exit code.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures->add(std::move(failed));
        }).detach();
    } catch (const std::system_error& e) {
        // The opener is already running when no thread can be had, so the call still returns true;
        // its exit status then goes unseen.
        log_.warning(std::string("could not wait for ") + program + ": " + e.what());
    }
    return true;
}

std::vector<std::string> Device::takeFailedUrls() {
    const std::lock_guard lock(failures_->mutex);
    std::vector<std::string> out;
    // The swap hands over the list and empties it under one lock, so a failure added by a waiting
    // thread lands in this batch or the next.
    out.swap(failures_->urls);
    return out;
}

void Device::quit() {
    if (!quitRequested_) log_.info("quit requested");
    quitRequested_ = true;
}

void Device::setSleepTimeout(int timeout) {
    // SystemSetting, -2, is the lowest value accepted; a refused value leaves the previous setting
    // in place.
    if (timeout < SleepTimeout::SystemSetting) {
        log_.warning("refused sleep time-out " + std::to_string(timeout));
        return;
    }
    sleepTimeout_ = timeout;
}

void Device::vibrate() {
    ++vibrations_;
    log_.info("vibrate");
}

}  // namespace hb
