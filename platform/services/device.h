// Device — what the game asks of the phone it runs on.
//
// Network reachability (probed from the network interfaces, cached for a second
// since some components ask every frame, or forced), opening web and store links
// (only http, https and market URLs; opened with xdg-open, never through a
// shell, unless headless), the quit request, the application identifier and the
// screen sleep time-out. Refusals and failures are logged; nothing is thrown.
// Headless is the default, so that tests never start a browser.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

struct ifaddrs;

namespace hb {

enum class Reachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Values of Device::sleepTimeout() besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Device {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Probe = std::function<Reachability()>;

    explicit Device(Log& log);

    Reachability reachability() const;
    // A value overrides the probe (the app's --offline forces NotReachable); nullopt probes again.
    void forceReachability(std::optional<Reachability> forced);
    // The probe's answer for an interface list: LAN when a non-loopback interface
    // is up and running with an IPv4 or non-link-local IPv6 address.
    static Reachability reachabilityOf(const ifaddrs* interfaces);
    // Asks the system's interfaces (getifaddrs); NotReachable when that fails.
    static Reachability probeInterfaces();
    void setProbeForTests(Probe probe);
    void setClockForTests(Clock clock);

    // Accepts http://, https:// and market:// URLs with a host, without spaces or
    // control characters; records and opens them. False when refused or the opener failed.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Every URL that could not be opened since the last call, oldest first: refused, no
    // opener program, or the opener ended with a failure (no browser to hand it to; that
    // answer comes later, from the thread that waits for the opener). For telling the
    // player so, on screen.
    std::vector<std::string> takeFailedUrls();
    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }
    // The program given each URL as its one argument, looked up on PATH.
    void setOpener(std::string program) { opener_ = std::move(program); }

    void quit();
    bool quitRequested() const { return quitRequested_; }

    const std::string& applicationIdentifier() const { return applicationIdentifier_; }
    void setApplicationIdentifier(std::string identifier) { applicationIdentifier_ = std::move(identifier); }

    int sleepTimeout() const { return sleepTimeout_; }
    // Seconds (>= 0), SleepTimeout::NeverSleep or SleepTimeout::SystemSetting; else refused.
    void setSleepTimeout(int timeout);

    // Only counted and logged: the audio service is to own vibration.
    void vibrate();
    int vibrations() const { return vibrations_; }

private:
    Log& log_;
    std::optional<Reachability> forced_;
    Probe probe_;
    Clock clock_;
    mutable std::optional<Reachability> cached_;
    mutable std::chrono::steady_clock::time_point cachedAt_{};

    std::vector<std::string> openedUrls_;
    struct Failures {
        std::mutex mutex;
        std::vector<std::string> urls;
        void add(std::string url) {
            const std::lock_guard lock(mutex);
            urls.push_back(std::move(url));
        }
    };
    std::shared_ptr<Failures> failures_ = std::make_shared<Failures>();  // shared with opener waits
    bool headless_ = true;
    std::string opener_ = "xdg-open";
    bool quitRequested_ = false;
    std::string applicationIdentifier_ = "com.hushabye.game";
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    int vibrations_ = 0;
};

}  // namespace hb
