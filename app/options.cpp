/*
 * Turns the command line into an Options value or a one-line error text. The arguments are walked
 * once from left to right: a flag sets its field, and an option with a value takes the next
 * argument through a helper that moves the index on. Most numeric options share one table, which
 * supplies both the accepted range and the wording of the error. Rules about combinations are
 * checked after the walk, so the order of the options does not matter to them. Fields set before a
 * failure stay set, so the result counts only when parseOptions returns true.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace hb::app {

// The limits in this text are written by hand: a change to kRanges or to the --render-scale check
// has to be repeated here.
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
           "  --script FILE          play the input events of FILE (one JSON object a line)\n"
           "  --record FILE          write this session's input to FILE in the same form\n"
           "  --digest               print a digest of the bodies, saved keys and events at the end\n"
           "  --window WxH           the window's size in pixels (default 1280x720)\n"
           "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --gles                 draw with OpenGL ES 3.0 instead of OpenGL 3.3 core\n"
           "  --render-scale S       draw the 3D view at S (0.25 to 1) of the window's size, scaled up\n"
           "                         under the UI (default 1, or 0.5 on a software renderer)\n"
           "  --screenshot FILE      write the last frame as a PNG when the run ends\n"
           "  --autoplay             a bot plays from the splash through the last level, then exits\n"
           "  --screenshot-every-task DIR  with --autoplay: a PNG in DIR at each finished task\n"
           "  --stall-seconds S      with --autoplay: give up after S seconds without progress (default 60)\n"
           "  --careless SEED        with --autoplay: play each level carelessly for a while first, as\n"
           "                         drawn from SEED (0 to 4294967295), then to its end\n";
}

namespace {

// Numbers are plain decimals, the whole text and nothing else: no spaces, no sign
// but a leading minus, no hex, no "inf"; whole numbers have no fraction or exponent.
template <class T>
bool parseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    if (text == end) return false;
    if constexpr (std::is_floating_point_v<T>) {
        auto [p, ec] = std::from_chars(text, end, out, std::chars_format::general);
        // from_chars stops at the first character it cannot use, so "12x" is refused by p == end;
        // it does accept "inf" and "nan", which isfinite turns away.
        return ec == std::errc() && p == end && std::isfinite(out);
    } else {
        // For a whole number "1.5" stops at the point and is refused, and a value too large for T
        // comes back as an error code.
        auto [p, ec] = std::from_chars(text, end, out);
        return ec == std::errc() && p == end;
    }
}

// Both bounds belong to the range. Doubles hold the whole-number bounds exactly, up to the
// largest, 4294967295.
struct NumberRange {
    const char* option;
    double min, max;
    bool whole;
};

// Every number the command line takes, with the range it must be in.
constexpr NumberRange kRanges[] = {
    {"--scene", 0, 1000, true},
    {"--level", 0, 1000, true},
    {"--frames", 0, 100000000, true},  // about 19 days at 60 frames a second
    {"--seconds", 0, 1000000, false},  // about 11 days
    {"--stall-seconds", 1, 100000, false},
    {"--careless", 0, 4294967295.0, true},
};

// Null means the option is not in the table; parseOptions then reports it as unknown.
const NumberRange* rangeOf(const std::string& option) {
    for (const auto& r : kRanges)
        if (option == r.option) return &r;
    return nullptr;
}

std::string rangeText(const NumberRange& r) {
    // Bounds are printed without their fraction, so a bound of 0.25 in the table would read as 0.
    auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
    return std::string(r.whole ? "a whole number" : "a number") + " from " + n(r.min) + " to " + n(r.max);
}

// False with `error` when `text` is not a number of `r`'s kind inside its range.
bool readNumber(const NumberRange& r, const char* text, double& out, std::string& error) {
    bool ok = false;
    if (r.whole) {
        // Read as an integer and only then widened, so "1e3" is refused for --frames although
        // --seconds takes it as 1000.
        long long n = 0;
        ok = parseNumber(text, n);
        out = double(n);
    } else {
        ok = parseNumber(text, out);
    }
    if (ok && out >= r.min && out <= r.max) return true;
    error = std::string(r.option) + " needs " + rangeText(r) + ", got \"" + text + "\"";
    return false;
}

}  // namespace

// A repeated option overwrites its earlier value, except --set, which adds one entry each time.
bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference: taking a value also steps past it, so the loop does not read it
        // as an option. A single dash gets through, so "--scene -5" reaches the range check and
        // gets its more exact error.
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
        // Flags do not end the walk: "--help --nonsense" still fails with the unknown option.
        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--version")
            o.version = true;
        else if (arg == "--headless")
            o.headless = true;
        else if (arg == "--offline")
            o.offline = true;
        else if (arg == "--check-content")
            o.checkContent = true;
        else if (arg == "--digest")
            o.digest = true;
        else if (arg == "--autoplay")
            o.autoplay = true;
        else if (arg == "--screenshot-every-task") {
            if (!value(v)) return false;
            // The helper lets an empty argument through. It is refused here because main and the
            // checks below read an empty shotsDir as the option not being given.
            if (!*v) {
                error = "--screenshot-every-task needs a folder";
                return false;
            }
            o.shotsDir = v;
        } else if (arg == "--script" || arg == "--record") {
            if (!value(v)) return false;
            if (!*v) {
                error = arg + " needs a file";
                return false;
            }
            (arg == "--script" ? o.script : o.record) = v;
        } else if (arg == "--fullscreen")
            o.fullscreen = true;
        else if (arg == "--gles")
            o.gles = true;
        else if (arg == "--render-scale") {
            if (!value(v)) return false;
            double s = 0;
            if (!parseNumber(v, s) || !(s >= 0.25 && s <= 1)) {
                error = "--render-scale needs a number from 0.25 to 1, got \"" + std::string(v) + "\"";
                return false;
            }
            o.renderScale = float(s);
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--screenshot needs a file name";
                return false;
            }
            o.screenshot = v;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            const char* x = std::strchr(v, 'x');
            int w = 0, h = 0;
            // "1280x720" splits at the first x into "1280" and "720"; "800x600x2" leaves "600x2"
            // for the height and is refused, as is "x720" with its empty width. The test of x
            // comes first, since the later ones use the pointer.
            if (!x || !parseNumber(std::string(v, x).c_str(), w) || !parseNumber(x + 1, h) || w < 16 || h < 16 ||
                w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), got \"" + std::string(v) + "\"";
                return false;
            }
            o.window = std::make_pair(w, h);
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--data-dir needs a folder";
                return false;
            }
            o.dataDir = v;
        } else if (arg == "--content") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--content needs a folder";
                return false;
            }
            o.contentDir = v;
        } else if (arg == "--set") {
            if (!value(v)) return false;
            // The key must not be empty but the value may be: "name=" passes, "=5" does not. The
            // text is stored whole, and main applies the entries in the order given.
            if (!std::strchr(v, '=') || *v == '=') {
                error = "--set needs KEY=VALUE, got \"" + std::string(v) + "\"";
                return false;
            }
            o.settings.push_back(v);
        } else if (const NumberRange* range = rangeOf(arg)) {
            if (!value(v)) return false;
            double n = 0;
            if (!readNumber(*range, v, n, error)) return false;
            // The table's ranges keep the casts in bounds: the seed ends at the largest 32-bit
            // unsigned value, and 100000000 frames fit an int. Names not tested here fall through
            // to frames, so a new row in the table needs its own branch.
            if (arg == "--seconds")
                o.seconds = n;
            else if (arg == "--stall-seconds")
                o.stallSeconds = n;
            else if (arg == "--careless")
                o.careless = std::uint32_t(n);
            else
                (arg == "--scene" ? o.scene : arg == "--level" ? o.level : o.frames) = int(n);
        } else {
            // Arguments without a leading dash land here too; there are no positional ones.
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    if (!o.shotsDir.empty() && !o.autoplay) {
        error = "--screenshot-every-task needs --autoplay";
        return false;
    }
    if (o.stallSeconds && !o.autoplay) {
        error = "--stall-seconds needs --autoplay";
        return false;
    }
    // Asks whether a seed was given, not what it is, so --careless 0 needs --autoplay as well.
    if (o.careless && !o.autoplay) {
        error = "--careless needs --autoplay";
        return false;
    }
    // --record is not excluded: main puts the recorder on top of the bot's input.
    if (o.autoplay && !o.script.empty()) {
        error = "--autoplay and --script both drive the input; choose one";
        return false;
    }
    return true;
}

}  // namespace hb::app
