/*
 * Pins a process's numbered worker threads to processors on Linux. It takes the processors the
 * process may use, then walks the kernel's list of its threads, reads each name and binds those
 * made of the prefix and a number. A thread that cannot be read or bound is only left out of the
 * count.
 */
#include "platform/render/gl/raster_threads.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace hb::gl {

int spreadRasterThreads(std::string_view prefix) {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    if (cpus.size() < 2) return 0;
    int bound = 0;
    std::error_code ec;  // a thread may end while the list is read: never an exception
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), last; !ec && it != last; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        int worker = -1;
        const char* digits = name.data() + prefix.size();
        const auto [end, err] = std::from_chars(digits, name.data() + name.size(), worker);
        // The whole rest of the name must be a number, so "llvmpipe-1x" is passed over.
        if (err != std::errc() || end != name.data() + name.size() || worker < 0) continue;
        int tid = 0;
        const std::string id = entry.path().filename().string();
        if (std::from_chars(id.data(), id.data() + id.size(), tid).ec != std::errc()) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        // With processors 0 and 2 allowed, worker 3 takes index 3 % 2 = 1, which is processor 2.
        CPU_SET(cpus[std::size_t(worker) % cpus.size()], &one);
        if (sched_setaffinity(tid, sizeof one, &one) == 0) ++bound;
    }
    return bound;
#else
    (void)prefix;
    return 0;
#endif
}

}  // namespace hb::gl
