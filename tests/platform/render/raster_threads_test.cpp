// The software rasteriser's worker threads are spread one to a processor: threads named
// like workers are bound, in the order of their numbers, to the processors the process
// may use; other threads are left alone.
#include "platform/render/gl/raster_threads.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads with the given names that wait until the fixture ends.
class NamedThreads {
public:
    explicit NamedThreads(const std::vector<std::string>& names) : tids_(names.size()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            threads_.emplace_back([this, i, name = names[i]] {
                pthread_setname_np(pthread_self(), name.c_str());
                std::unique_lock lock(mutex_);
                tids_[i] = gettid();
                ready_.notify_all();
                ready_.wait(lock, [this] { return done_; });
            });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] {
            for (pid_t t : tids_)
                if (!t) return false;
            return true;
        });
    }
    ~NamedThreads() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    // The processors thread `i` may run on.
    std::vector<int> cpus(std::size_t i) const {
        cpu_set_t set;
        CPU_ZERO(&set);
        std::vector<int> out;
        if (sched_getaffinity(tids_[i], sizeof set, &set) != 0) return out;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) out.push_back(c);
        return out;
    }

private:
    std::vector<pid_t> tids_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool done_ = false;
};

std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out.push_back(c);
    return out;
}

TEST(RasterThreads, WorkersAreBoundInTheOrderOfTheirNumbersAndOthersAreLeftAlone) {
    const std::vector<int> cpus = allowedCpus();
    if (cpus.size() < 2) GTEST_SKIP() << "one processor: nothing to spread";
    // One more worker than processors: the last goes round to the first processor again.
    std::vector<std::string> names = {"hbwork-x", "hbwork", "hbwork-1a", "hbother-0"};
    const std::size_t workers = cpus.size() + 1;
    for (std::size_t i = 0; i < workers; ++i) names.push_back("hbwork-" + std::to_string(workers - 1 - i));
    NamedThreads threads(names);

    EXPECT_EQ(hb::gl::spreadRasterThreads("hbwork-"), int(workers));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(threads.cpus(i), cpus) << names[i] << " is no worker";
    for (std::size_t i = 4; i < names.size(); ++i) {
        const std::size_t worker = workers - 1 - (i - 4);
        EXPECT_EQ(threads.cpus(i), std::vector<int>{cpus[worker % cpus.size()]}) << names[i];
    }
}

TEST(RasterThreads, NothingIsBoundWhereTheCallerMayRunOnOneProcessorOnly) {
    const std::vector<int> cpus = allowedCpus();
    NamedThreads threads({"hbsolo-0", "hbsolo-1"});
    int bound = -1;
    std::thread caller([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpus.front(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        bound = hb::gl::spreadRasterThreads("hbsolo-");
    });
    caller.join();
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(threads.cpus(0), cpus);
    EXPECT_EQ(threads.cpus(1), cpus);
}

}  // namespace
