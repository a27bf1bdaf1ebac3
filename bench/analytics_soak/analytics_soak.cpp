// Soak of the analytics queue across kill -9: each trial starts a copy of the game (this
// program again, as a child) on one data folder with a collector on loopback; the child
// queues a few events of its own, delivers, and is killed with SIGKILL right after the
// collector's answer to one of its batches has arrived and before the queue is
// rewritten (the one moment a batch is certain to be sent twice). A last child delivers
// what is left. The collector keeps every line it is sent and drops repeats by
// (installation, seq), as a real collector would; the program prints what that leaves:
// a duplicate is an event that arrived under two ids (a repeat nobody can drop), a loss
// an event queued and never received (or received under an id another event also
// carries). Both must be 0; the exit code is 1 otherwise.
// Usage: analytics_soak [trials, default 200] [events per trial, default 5]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/analytics_delivery.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"

namespace {

namespace fs = std::filesystem;

// The child: queue `events` events named t<trial>-<i>, deliver, and at the `killAt`-th
// answer tell the parent through `fd` and wait to be killed (0: deliver everything).
int child(const fs::path& dir, const std::string& url, int fd, int trial, int events, int killAt) {
    hb::EngineOptions o;
    o.dataDir = dir;
    o.echoLog = false;
    o.network = hb::EngineOptions::Network::Curl;
    o.reachability = hb::Reachability::ReachableViaLocalAreaNetwork;
    hb::Engine engine(o);
    hb::AnalyticsDeliverySettings s;
    s.collectorURL = url;
    s.batchSize = 3;
    s.retryMin = 0.05;
    s.retryMax = 0.2;
    engine.analyticsDelivery().configure(s);
    int answers = 0;
    engine.analyticsDelivery().setAfterAnswerForTests([&] {
        if (++answers != killAt) return;
        const char byte = 'A';
        if (::write(fd, &byte, 1) != 1) std::_Exit(3);
        for (;;) ::pause();
    });
    for (int i = 0; i < events; ++i) {
        engine.analytics().customEvent("GamePlay",
                                       {{"LevelCompleted", "t" + std::to_string(trial) + "-" + std::to_string(i)}});
        engine.analytics().flush();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        engine.runFrames(1);
        std::error_code ec;
        if (fs::file_size(engine.analytics().file(), ec) == 0 && !engine.analyticsDelivery().inFlight() && !ec)
            return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::fprintf(stderr, "analytics_soak: a child could not empty the queue in 20 s\n");
    return 2;
}

struct Line {
    std::string id, payload;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::string(argv[1]) == "--child")
        return child(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
    const int trials = argc > 1 ? std::atoi(argv[1]) : 200;
    const int events = argc > 2 ? std::atoi(argv[2]) : 5;
    if (trials < 1 || events < 1) {
        std::fprintf(stderr, "usage: analytics_soak [trials] [events per trial]\n");
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "hb-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path dir = pattern;

    std::mutex mutex;
    std::vector<Line> received;
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        std::istringstream in(req.body);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.is_object()) continue;
            received.push_back({j.value("installation", std::string()) + "/" + std::to_string(j.value("seq", 0ull)),
                                j["params"].value("LevelCompleted", std::string())});
        }
        res.status = 200;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";

    auto spawn = [&](int fd, int trial, int killAt) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string args[] = {"--child",
                                        dir.string(),
                                        url,
                                        std::to_string(fd),
                                        std::to_string(trial),
                                        std::to_string(trial < 0 ? 0 : events),
                                        std::to_string(killAt)};
            ::execl("/proc/self/exe", argv[0], args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(),
                    args[4].c_str(), args[5].c_str(), args[6].c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        return pid;
    };

    std::mt19937 rng(12345);
    std::set<std::string> queued;
    int kills = 0, runs = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int trial = 0; kills < trials; ++trial, ++runs) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 2;
        const int killAt = 1 + int(rng() % 5);
        const pid_t pid = spawn(pipeFds[1], trial, killAt);
        ::close(pipeFds[1]);
        char byte = 0;
        const bool answered = ::read(pipeFds[0], &byte, 1) == 1;  // EOF: the child ended on its own
        ::close(pipeFds[0]);
        if (answered) {
            ::kill(pid, SIGKILL);
            ++kills;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!answered && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::fprintf(stderr, "analytics_soak: trial %d's child failed (status %d)\n", trial, status);
            return 2;
        }
        for (int i = 0; i < events; ++i) queued.insert("t" + std::to_string(trial) + "-" + std::to_string(i));
    }
    // The last copy queues nothing and delivers what is left.
    const pid_t last = spawn(-1, -1, 0);
    int status = 0;
    ::waitpid(last, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    server.stop();
    serving.join();
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "analytics_soak: the last child failed (status %d)\n", status);
        return 2;
    }

    // What a collector that keeps the first line of each id ends up with.
    std::map<std::string, std::string> byId;
    for (const Line& l : received) byId.emplace(l.id, l.payload);
    std::map<std::string, int> copies;
    for (const auto& [id, payload] : byId) ++copies[payload];
    int duplicates = 0, losses = 0;
    for (const auto& [payload, n] : copies) duplicates += n - 1;
    for (const std::string& p : queued) losses += copies.count(p) ? 0 : 1;
    std::printf(
        "analytics_soak: %d kill -9 trials between an answer and the rewrite (%d runs), %zu events queued, "
        "%zu lines received, %zu repeats dropped by id; duplicates %d, losses %d (%.1f s)\n",
        kills, runs, queued.size(), received.size(), received.size() - byId.size(), duplicates, losses, seconds);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return duplicates == 0 && losses == 0 ? 0 : 1;
}
