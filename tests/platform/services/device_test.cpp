#include "platform/services/device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hb::Device;
using hb::Log;
using hb::LogLevel;
using hb::Reachability;
using hb::SleepTimeout;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { log.setEcho(false); }
    int count(LogLevel level) const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.level == level;
        return n;
    }
    Log log;
    // Must stay below log, which it takes when constructed: members are built in the order they
    // are declared.
    Device device{log};
};

// --- reachability ------------------------------------------------------------

TEST_F(DeviceTest, ForcedReachabilityWinsUntilReleased) {
    int probes = 0;
    device.setProbeForTests([&] {
        ++probes;
        return Reachability::ReachableViaLocalAreaNetwork;
    });
    for (Reachability forced : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                                Reachability::ReachableViaLocalAreaNetwork}) {
        device.forceReachability(forced);
        EXPECT_EQ(device.reachability(), forced);
    }
    // A forced value answers by itself, without running the probe.
    EXPECT_EQ(probes, 0);

    // The new answer differs from the last forced value, so seeing it after the release proves
    // that it came from the probe.
    device.setProbeForTests([&] {
        ++probes;
        return Reachability::NotReachable;
    });
    // An empty optional ends the forcing.
    device.forceReachability(std::nullopt);
    EXPECT_EQ(device.reachability(), Reachability::NotReachable);
    EXPECT_EQ(probes, 1);
}

TEST_F(DeviceTest, ProbeIsAskedAtMostOnceASecond) {
    using namespace std::chrono_literals;
    // Time moves only when the test moves it, so nothing here sleeps or depends on the machine's
    // speed.
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    int probes = 0;
    Reachability answer = Reachability::ReachableViaLocalAreaNetwork;
    device.setClockForTests([&] { return now; });
    device.setProbeForTests([&] {
        ++probes;
        return answer;
    });

    EXPECT_EQ(device.reachability(), Reachability::ReachableViaLocalAreaNetwork);
    answer = Reachability::NotReachable;
    // 60 steps of 16 ms make 960 ms, still within the second, so the old answer must hold although
    // the probe would now give another.
    for (int frame = 0; frame < 60; ++frame) {
        now += 16ms;
        EXPECT_EQ(device.reachability(), Reachability::ReachableViaLocalAreaNetwork);
    }
    EXPECT_EQ(probes, 1);

    // 960 + 100 = 1060 ms since the first probe.
    now += 100ms;  // past a second since the probe
    EXPECT_EQ(device.reachability(), Reachability::NotReachable);
    EXPECT_EQ(probes, 2);
}

struct FakeInterface {
    const char* name;
    unsigned flags;
    int family;           // AF_INET, AF_INET6, AF_PACKET, or 0 for no address at all
    const char* address;  // for AF_INET / AF_INET6
};

// An ifaddrs list as getifaddrs would give it.
class FakeInterfaces {
public:
    // Both vectors get their full size here and do not grow afterwards, because the nodes hold
    // pointers to each other and into addresses_. The names are not copied, so they must outlive
    // this object.
    explicit FakeInterfaces(const std::vector<FakeInterface>& interfaces)
        : nodes_(interfaces.size()), addresses_(interfaces.size()) {
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            const FakeInterface& f = interfaces[i];
            ifaddrs& node = nodes_[i];
            std::memset(&node, 0, sizeof node);
            node.ifa_name = const_cast<char*>(f.name);
            node.ifa_flags = f.flags;
            // sockaddr_storage has room for an address of either IP family; the typed structure is
            // filled first and then copied in.
            sockaddr_storage& storage = addresses_[i];
            std::memset(&storage, 0, sizeof storage);
            if (f.family == AF_INET) {
                sockaddr_in in{};
                in.sin_family = AF_INET;
                EXPECT_EQ(::inet_pton(AF_INET, f.address, &in.sin_addr), 1) << f.address;
                std::memcpy(&storage, &in, sizeof in);
            } else if (f.family == AF_INET6) {
                sockaddr_in6 in6{};
                in6.sin6_family = AF_INET6;
                EXPECT_EQ(::inet_pton(AF_INET6, f.address, &in6.sin6_addr), 1) << f.address;
                std::memcpy(&storage, &in6, sizeof in6);
            } else {
                // Other families carry only their number, which is enough for an entry such as
                // AF_PACKET that has no IP address.
                storage.ss_family = static_cast<sa_family_t>(f.family);
            }
            // getifaddrs may list an interface without an address, and family 0 imitates that with
            // a null pointer.
            node.ifa_addr = f.family ? reinterpret_cast<sockaddr*>(&storage) : nullptr;
            node.ifa_next = i + 1 < interfaces.size() ? &nodes_[i + 1] : nullptr;
        }
    }
    // No interfaces give a null list, as an empty linked list has no first node.
    const ifaddrs* list() const { return nodes_.empty() ? nullptr : nodes_.data(); }

private:
    std::vector<ifaddrs> nodes_;
    std::vector<sockaddr_storage> addresses_;
};

TEST(DeviceReachabilityOf, NeedsAnUpNonLoopbackInterfaceWithARoutableAddress) {
    // Both flags are needed: IFF_UP says the interface is switched on, IFF_RUNNING that it is
    // operational. Two cases below leave out one each.
    constexpr unsigned up = IFF_UP | IFF_RUNNING;
    const FakeInterface loopback{"lo", up | IFF_LOOPBACK, AF_INET, "127.0.0.1"};
    const FakeInterface loopback6{"lo", up | IFF_LOOPBACK, AF_INET6, "::1"};
    const FakeInterface ethernet{"eth0", up, AF_INET, "192.168.1.5"};
    struct Case {
        const char* what;
        std::vector<FakeInterface> interfaces;
        Reachability expected;
    };
    const std::vector<Case> cases = {
        {"no interfaces", {}, Reachability::NotReachable},
        {"loopback only", {loopback, loopback6}, Reachability::NotReachable},
        {"ethernet with IPv4", {loopback, ethernet}, Reachability::ReachableViaLocalAreaNetwork},
        {"wifi with global IPv6", {{"wlan0", up, AF_INET6, "2001:db8::7"}}, Reachability::ReachableViaLocalAreaNetwork},
        {"interface down", {{"eth0", IFF_RUNNING, AF_INET, "192.168.1.5"}}, Reachability::NotReachable},
        {"up without carrier", {{"eth0", IFF_UP, AF_INET, "192.168.1.5"}}, Reachability::NotReachable},
        {"IPv6 link-local only", {{"wlan0", up, AF_INET6, "fe80::1"}}, Reachability::NotReachable},
        {"IPv4 self-assigned only", {{"eth0", up, AF_INET, "169.254.10.20"}}, Reachability::NotReachable},
        {"link-layer entry only", {{"eth0", up, AF_PACKET, nullptr}}, Reachability::NotReachable},
        {"no address", {{"tun0", up, 0, nullptr}}, Reachability::NotReachable},
        {"good interface after bad ones",
         {loopback, {"eth1", up, AF_INET6, "fe80::2"}, {"eth0", up, AF_PACKET, nullptr}, ethernet},
         Reachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        FakeInterfaces fake(c.interfaces);
        EXPECT_EQ(Device::reachabilityOf(fake.list()), c.expected) << c.what;
    }
}

// The result depends on the machine running the test, so either of the two answers passes.
TEST(DeviceReachabilityOf, RealProbeNeverClaimsACarrierNetwork) {
    Reachability r = Device::probeInterfaces();
    EXPECT_TRUE(r == Reachability::NotReachable || r == Reachability::ReachableViaLocalAreaNetwork);
}

// --- opening URLs ------------------------------------------------------------

TEST_F(DeviceTest, OpensOnlyWebAndStoreLinks) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // Accepted are http, https and market, in either letter case. Refused are other schemes, a
    // missing host, and blanks or control characters anywhere. The last entry gives its length, 19
    // characters plus a zero byte and an x, because a plain literal would end at the zero byte.
    const std::vector<Case> cases = {
        {"http://example.com", true},
        {"https://hushabye.example/privacy?lang=en&v=2", true},
        {"market://details?id=com.hushabye.game", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://example.com/a;b=$(reboot)`id`", true},  // harmless: no shell sees it
        {"https://example.com/%20spaced", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"mailto:help@hushabye.example", false},
        {"example.com", false},
        {"http:/example.com", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com\n", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 21), false},
    };
    for (const auto& c : cases) {
        // Emptied for each link, so the counts and the first line below belong to this link alone.
        log.clear();
        EXPECT_EQ(device.openUrl(c.url), c.accepted) << c.url;
        if (c.accepted) {
            EXPECT_EQ(log.count(LogLevel::Info, "open URL " + c.url), 1) << c.url;
        } else {
            // An assertion, because the next line reads the first log entry and needs it to exist.
            ASSERT_EQ(count(LogLevel::Warning), 1) << c.url;
            EXPECT_NE(log.lines()[0].text.find("refused to open URL"), std::string::npos);
        }
    }
}

// The refused link leaves no gap in the record, and a link opened twice is kept twice.
TEST_F(DeviceTest, RecordsAcceptedUrlsInOrder) {
    device.openUrl("https://a.example");
    device.openUrl("file:///b");
    device.openUrl("market://details?id=c");
    device.openUrl("https://a.example");
    EXPECT_EQ(device.openedUrls(),
              (std::vector<std::string>{"https://a.example", "market://details?id=c", "https://a.example"}));
}

TEST_F(DeviceTest, RefusalLogLineShowsControlCharactersEscaped) {
    // The text after the line break looks like a log line of its own, which is what it would
    // become if the break were written out raw.
    EXPECT_FALSE(device.openUrl("https://evil.example/\n[info] open URL x\x01\\"));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& text = log.lines()[0].text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    // The backslash is escaped as well, as \x5c, so an escape in the log cannot be confused with
    // the same characters in the link.
    EXPECT_NE(text.find("https://evil.example/\\x0a[info] open URL x\\x01\\x5c"), std::string::npos) << text;
}

TEST_F(DeviceTest, HeadlessByDefaultSoNothingIsStarted) {
    EXPECT_TRUE(device.headless());
    // Starting this path would fail and log an error, as the missing opener test below shows, so
    // no error means no start was tried.
    device.setOpener("/nonexistent/opener");
    EXPECT_TRUE(device.openUrl("https://example.com"));
    EXPECT_EQ(count(LogLevel::Error), 0);
}

class DeviceOpenerTest : public DeviceTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so it has to be called for the log to stay
        // quiet.
        DeviceTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "hb-device-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(DeviceOpenerTest, GivesTheOpenerTheUrlAsItsOneArgument) {
    fs::path args = dir_ / "args";
    fs::path opener = dir_ / "fake-opener";
    {
        // The script writes how many arguments it got and then the first one. The block closes the
        // stream, so the whole text is in the file before the script is run.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << args.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);

    // The opener inherits the pipe's write end; end of file means it has exited.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The read end is closed when the opener is executed, which leaves it only the write end.
    ASSERT_EQ(::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC), 0);

    // A shell would expand or split at several of these characters; the opener must get them
    // unchanged.
    const std::string url = "https://example.com/a?b=1&c=$(touch${IFS}pwned);d='e'|f";
    device.setHeadless(false);
    device.setOpener(opener.string());
    EXPECT_TRUE(device.openUrl(url)) << (log.lines().empty() ? "" : log.lines().back().text);
    ::close(pipeFds[1]);

    // The test has closed its own write end by now. While any write end stays open, end of file
    // cannot arrive.
    pollfd p{pipeFds[0], POLLIN, 0};
    // Waits up to 20 seconds; poll also returns when the other side hangs up.
    ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the opener did not finish";
    char byte;
    // Zero bytes read means end of file, so the args file can now be read in full.
    EXPECT_EQ(::read(pipeFds[0], &byte, 1), 0);
    ::close(pipeFds[0]);

    std::ifstream in(args);
    std::stringstream got;
    got << in.rdbuf();
    // One argument, then the link exactly as given.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_EQ(count(LogLevel::Error), 0);
}

TEST_F(DeviceOpenerTest, MissingOpenerIsAnErrorNotACrash) {
    device.setHeadless(false);
    device.setOpener((dir_ / "no-such-opener").string());
    EXPECT_FALSE(device.openUrl("https://example.com"));
    EXPECT_EQ(count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("could not open URL https://example.com"));
    // The link was acceptable, so it is recorded even though starting the opener failed.
    EXPECT_EQ(device.openedUrls().size(), 1u);
}

// --- the rest of the device --------------------------------------------------

TEST_F(DeviceTest, QuitIsRequestedOnce) {
    EXPECT_FALSE(device.quitRequested());
    device.quit();
    device.quit();
    EXPECT_TRUE(device.quitRequested());
    // The second call changes nothing and logs nothing.
    EXPECT_EQ(log.count(LogLevel::Info, "quit requested"), 1);
}

TEST_F(DeviceTest, SleepTimeoutTakesSecondsOrTheTwoNamedValues) {
    EXPECT_EQ(device.sleepTimeout(), SleepTimeout::SystemSetting);
    // The system setting comes last because it is also the starting value: only after the others
    // does setting it show an effect.
    for (int accepted : {SleepTimeout::NeverSleep, 0, 30, SleepTimeout::SystemSetting}) {
        device.setSleepTimeout(accepted);
        EXPECT_EQ(device.sleepTimeout(), accepted);
    }
    // Sets a value other than the default first, so that a refused call can be seen to keep the
    // current value and not reset it.
    device.setSleepTimeout(SleepTimeout::NeverSleep);
    // Neither a number of seconds nor one of the named values.
    device.setSleepTimeout(-3);
    EXPECT_EQ(device.sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(count(LogLevel::Warning), 1);
}

}  // namespace
