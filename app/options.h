// The command line of hushabye.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hb::app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool offline = false;
    bool checkContent = false;
    std::string dataDir;
    std::string contentDir;
    std::optional<int> scene;
    std::optional<int> level;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::vector<std::string> settings;          // --set key=value
    std::string script;                         // --script FILE: input events to play
    std::string record;                         // --record FILE: where this session's input is written
    bool digest = false;                        // --digest: print the run's digest at the end
    std::optional<std::pair<int, int>> window;  // --window WxH
    bool fullscreen = false;
    bool gles = false;
    std::optional<float> renderScale;  // --render-scale S: the 3D view's share of the window
    std::string screenshot;
    bool autoplay = false;                  // --autoplay: the bot plays the game through
    std::string shotsDir;                   // --screenshot-every-task DIR
    std::optional<double> stallSeconds;     // --stall-seconds S
    std::optional<std::uint32_t> careless;  // --careless SEED: the bot plays each level carelessly first
};

// Parses argv; on a bad option or value returns false with `error` saying which.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* usage();

}  // namespace hb::app
