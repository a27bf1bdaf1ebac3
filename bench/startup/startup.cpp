// Start-up of the game as a player meets it, printed as RESULT lines:
//   window    from the moment the process is started to the first frame shown in its
//             window (1280×720 unless --window says otherwise, scene 0): the game writes
//             one byte to the descriptor HB_FIRST_FRAME_FD names once that frame is shown;
//   headless  a whole headless run of one frame (--headless --frames 1), start to exit,
//             and the processor time it took (user and system, of every thread).
// The two kinds run interleaved, --rounds times each (21 unless told; the first round of
// each is a warm-up and not counted), each run a fresh process on one data folder that
// lives as long as the benchmark (a returning player's). Reports the median, the best
// and the 90th percentile of each figure. Run as the targets assume, on Xvfb and on two
// cores: LP_NUM_THREADS=2 taskset -c 0,1 build/bench/startup [--game build/app/hushabye]
// (the game next to this program's build tree unless --game names one). Arguments after
// "--" go to the game in both kinds of run (say --offline, to see what the network costs).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameMs = -1;  // start to the first frame shown; negative: never signalled
    double wallMs = 0;         // start to exit
    double cpuMs = 0;          // user and system time of the process
    int status = 0;
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double cpuMsOf(const rusage& u) {
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) /
           1000;
}

// Starts the game with args, waits for its first-frame byte (when asked to) and its exit.
Run runGame(const std::vector<std::string>& args, bool waitForFrame) {
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::perror("startup: pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end stays open in the child under a fixed number; its output goes nowhere.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run r;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("startup: spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (waitForFrame) {
        char byte = 0;
        if (read(fds[0], &byte, 1) == 1) r.firstFrameMs = ms(Clock::now() - start);
    }
    rusage usage{};
    wait4(pid, &r.status, 0, &usage);
    r.wallMs = ms(Clock::now() - start);
    r.cpuMs = cpuMsOf(usage);
    close(fds[0]);
    return r;
}

struct Stats {
    double median = 0, best = 0, p90 = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.best = v.front();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.p90 = v[std::min(v.size() - 1, std::size_t(double(v.size()) * 0.9))];
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 21;
    std::string game, window = "1280x720";
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            extra.assign(argv + i + 1, argv + argc);
            break;
        }
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--game") && i + 1 < argc)
            game = argv[++i];
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            window = argv[++i];
        else {
            std::fprintf(stderr, "usage: startup [--rounds N] [--game PATH] [--window WxH] [-- GAME ARGS...]\n");
            return 2;
        }
    }
    if (game.empty()) {
        std::error_code ec;
        const auto self = std::filesystem::canonical("/proc/self/exe", ec);
        game = (self.parent_path().parent_path() / "app" / "hushabye").string();
    }
    if (access(game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "startup: no game at %s (--game names it)\n", game.c_str());
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "startup: no display (run under Xvfb)\n");
        return 1;
    }
    char folder[] = "/tmp/hb-startup-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("startup: mkdtemp");
        return 1;
    }
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("HB_FIRST_FRAME_FD", "3", 1);
    std::vector<std::string> windowed = {game, "--data-dir", folder, "--window", window, "--frames", "1"};
    std::vector<std::string> headless = {game, "--data-dir", folder, "--headless", "--frames", "1"};
    windowed.insert(windowed.end(), extra.begin(), extra.end());
    headless.insert(headless.end(), extra.begin(), extra.end());
    std::vector<double> first, windowCpu, headlessWall, headlessCpu;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const Run w = runGame(windowed, true);
        const Run h = runGame(headless, false);
        const bool ok = w.firstFrameMs >= 0 && WIFEXITED(w.status) && WEXITSTATUS(w.status) == 0 &&
                        WIFEXITED(h.status) && WEXITSTATUS(h.status) == 0;
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "startup: round %d failed (window: status %d, frame %s; headless: status %d)\n", round,
                         w.status, w.firstFrameMs >= 0 ? "shown" : "never shown", h.status);
            continue;
        }
        if (round == 0) continue;
        first.push_back(w.firstFrameMs);
        windowCpu.push_back(w.cpuMs);
        headlessWall.push_back(h.wallMs);
        headlessCpu.push_back(h.cpuMs);
    }
    std::filesystem::remove_all(folder);
    const Stats f = stats(first), wc = stats(windowCpu), hw = stats(headlessWall), hc = stats(headlessCpu);
    std::printf(
        "RESULT startup.window first_frame_ms=%.1f best=%.1f p90=%.1f cpu_ms_to_exit=%.1f rounds=%zu window=%s\n",
        f.median, f.best, f.p90, wc.median, first.size(), window.c_str());
    std::printf("RESULT startup.headless cpu_ms=%.1f best=%.1f p90=%.1f wall_ms=%.1f rounds=%zu\n", hc.median, hc.best,
                hc.p90, hw.median, headlessCpu.size());
    return failures ? 1 : 0;
}
