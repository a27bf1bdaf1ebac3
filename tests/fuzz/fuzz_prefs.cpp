// A preferences file in a data folder, read at start as the game reads it; a good one
// is then written back once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("hb-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const fs::path file = dir / hb::Preferences::kFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    hb::Log log;
    log.setEcho(false);
    hb::Preferences prefs(file, log);
    prefs.setInt("fuzz", prefs.getInt("fuzz") + 1);
    return 0;
}
