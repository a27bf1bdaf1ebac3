#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace hb::app {

const char* usage() {
    return "usage: hushabye [options]\n"
           "  --help                 show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --headless             run without a window (the default when there is no display)\n"
           "  --data-dir DIR         where the saved preferences and the analytics queue live\n"
           "  --content DIR          the content folder (scenes, templates, settings)\n"
           "  --scene N              start with the scene of build index N (default 0)\n"
           "  --level N              store N as the level to play next before the first scene loads\n"
           "  --frames N             run N frames, then exit\n"
           "  --seconds S            run S seconds of frames, then exit\n"
           "  --offline              behave as if the device had no network\n"
           "  --set KEY=VALUE        override one value of content/settings.json\n"
           "  --check-content        load every scene and template, print every fault, exit\n"
           "  --window WxH           the window's size in pixels (default 1280x720)\n"
           "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --gles                 draw with OpenGL ES 3.0 instead of OpenGL 3.3 core\n"
           "  --screenshot FILE      write the last frame as a PNG when the run ends\n";
}

namespace {
bool parseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}
bool parseDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text && std::isfinite(out);
}
}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char*& out) {
            // "--data-dir --offline" is a forgotten value, not a folder named "--offline".
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--headless") o.headless = true;
        else if (arg == "--offline") o.offline = true;
        else if (arg == "--check-content") o.checkContent = true;
        else if (arg == "--fullscreen") o.fullscreen = true;
        else if (arg == "--gles") o.gles = true;
        else if (arg == "--screenshot") {
            if (!value(v)) return false;
            if (!*v) { error = "--screenshot needs a file name"; return false; }
            o.screenshot = v;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            const char* x = std::strchr(v, 'x');
            int w = 0, h = 0;
            if (!x || !parseInt(std::string(v, x).c_str(), w) || !parseInt(x + 1, h) || w < 16 || h < 16 || w > 16384 ||
                h > 16384) {
                error = "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), got \"" + std::string(v) + "\"";
                return false;
            }
            o.window = std::make_pair(w, h);
        }
        else if (arg == "--data-dir") {
            if (!value(v)) return false;
            if (!*v) { error = "--data-dir needs a folder"; return false; }
            o.dataDir = v;
        } else if (arg == "--content") {
            if (!value(v)) return false;
            if (!*v) { error = "--content needs a folder"; return false; }
            o.contentDir = v;
        } else if (arg == "--set") {
            if (!value(v)) return false;
            if (!std::strchr(v, '=') || *v == '=') { error = "--set needs KEY=VALUE, got \"" + std::string(v) + "\""; return false; }
            o.settings.push_back(v);
        } else if (arg == "--scene" || arg == "--level" || arg == "--frames") {
            if (!value(v)) return false;
            int n = 0;
            if (!parseInt(v, n) || n < 0) {
                error = arg + " needs a whole number of 0 or more, got \"" + std::string(v) + "\"";
                return false;
            }
            (arg == "--scene" ? o.scene : arg == "--level" ? o.level : o.frames) = n;
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            if (!parseDouble(v, s) || s < 0) {
                error = "--seconds needs a number of 0 or more, got \"" + std::string(v) + "\"";
                return false;
            }
            o.seconds = s;
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace hb::app
