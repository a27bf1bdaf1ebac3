// A command line: the input split at NUL bytes into arguments; every --set value is
// then applied to the settings as the game applies it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/data/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"hushabye"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    hb::app::Options options;
    std::string error;
    if (hb::app::parseOptions(int(argv.size()), argv.data(), options, error)) {
        hb::Settings settings;
        for (const auto& s : options.settings) (void)settings.override(s, error);
    }
    return 0;
}
