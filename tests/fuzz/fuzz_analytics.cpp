// An analytics queue file in a data folder, as a damaged folder may hold it: read by the
// queue reader whole and in pieces (the same lines either way, none over the cap, each
// checked as an event), then opened by the game at start and given one event, which
// must land as a whole line of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services/analytics.h"
#include "platform/services/analytics_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("hb-fuzz-analytics-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const fs::path file = dir / hb::Analytics::kFileName;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    constexpr std::size_t kCap = 256;
    hb::QueueLineReader whole(kCap);
    if (!hb::readQueueFile(file, whole).ok()) std::abort();
    hb::QueueLineReader pieces(kCap);
    const std::size_t piece = size % 7 + 1;
    for (std::size_t at = 0; at < size; at += piece) pieces.feed(bytes.substr(at, piece));
    pieces.end();
    if (whole.lines != pieces.lines || whole.oversized != pieces.oversized || whole.tornBytes != pieces.tornBytes)
        std::abort();
    for (const std::string& line : whole.lines) {
        if (line.empty() || line.size() > kCap || line.find('\n') != std::string::npos) std::abort();
        (void)hb::isEventLine(line);
    }

    hb::Log log;
    log.setEcho(false);
    hb::Analytics analytics(dir, log);
    analytics.customEvent("GamePlay", {{"LevelCompleted", "=1"}});
    analytics.flush();
    hb::QueueLineReader after(std::size_t(1) << 21);
    if (!hb::readQueueFile(file, after).ok() || after.tornBytes != 0 || after.lines.empty() ||
        !hb::isEventLine(after.lines.back()))
        std::abort();
    return 0;
}
