// hushabye — the game. Window or headless; see --help.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/browser.h"
#include "app/content_coverage.h"
#include "app/frame_loop.h"
#include "app/game_types.h"
#include "app/options.h"
#include "app/run_digest.h"
#include "bot/autoplay.h"
#include "bot/reachability.h"
#include "gameplay/progress.h"
#include "gameplay/scene_build.h"
#include "platform/anim/state_behaviour.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_backend.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/window/window.h"

namespace {

std::filesystem::path defaultContentDir(const char* argv0) {
    if (auto page = hb::app::browser::contentDir(); !page.empty()) return page;
    // Next to the build tree's source folder, or ./content.
    std::error_code ec;
    const auto exe = std::filesystem::canonical(argv0, ec);
    if (!ec)
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (std::filesystem::exists(dir / "content" / "build.json")) return dir / "content";
    return std::filesystem::path(HB_SOURCE_DIR) / "content";
}

std::filesystem::path defaultDataDir() {
    if (auto page = hb::app::browser::dataDir(); !page.empty()) return page;
    return hb::Preferences::defaultDataDir();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace hb;
    app::Options opt;
    std::string error;
    if (!app::parseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "hushabye: %s\n%s", error.c_str(), app::usage());
        return 2;
    }
    if (opt.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("hushabye %s\n", HB_VERSION);
        return 0;
    }

    EngineOptions eo;
    eo.contentDir = opt.contentDir.empty() ? defaultContentDir(argv[0]) : std::filesystem::path(opt.contentDir);
    eo.dataDir = opt.dataDir.empty() ? defaultDataDir() : std::filesystem::path(opt.dataDir);
    // The content check loads the gameplay scene: it must not touch a player's saved data.
    if (opt.checkContent) eo.dataDir.clear();
    // A window when there is a display to show it on; --headless forces the headless run.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || app::browser::paced();
    eo.headless = opt.headless || opt.checkContent || !display;
    if (opt.window) {
        eo.window.width = opt.window->first;
        eo.window.height = opt.window->second;
    }
    eo.window.fullscreen = opt.fullscreen;
    eo.window.gles = opt.gles || app::browser::paced();  // WebGL 2 is OpenGL ES 3.0
    if (opt.renderScale) eo.renderScale = *opt.renderScale;
    if (opt.offline) eo.reachability = Reachability::NotReachable;
    eo.network = opt.offline ? EngineOptions::Network::Null : EngineOptions::Network::Curl;

    app::registerGameTypes();
    Engine engine(eo);
    // Frames are read back for the screenshot and the bot's pictures of its tasks.
    if (!opt.screenshot.empty() || !opt.shotsDir.empty()) engine.renderer().keepFrames(true);
    // Overrides first: reading the content applies settings (layers, the application
    // identifier, the analytics flag) and must see them.
    for (const auto& s : opt.settings) {
        if (!engine.settings().override(s, error)) {
            std::fprintf(stderr, "hushabye: --set: %s\n%s", error.c_str(), app::usage());
            return 2;
        }
    }
    std::vector<std::string> faults = engine.loadContent();

    if (opt.checkContent) {
        auto more = engine.checkContent();
        faults.insert(faults.end(), more.begin(), more.end());
        // An animator state behaviour registers with the animator's table, not as a
        // component: its fields are checked against that table.
        std::vector<ReflectedClass> components;
        for (const ReflectedClass& c : reflectedClasses()) {
            const StateBehaviourType* behaviour = StateBehaviours::global().find(c.name);
            if (!behaviour || behaviour->fields.type != c.type) {
                components.push_back(c);
                continue;
            }
            for (const char* field : c.publicFields)
                if (!behaviour->fields.field(field))
                    faults.push_back(std::string(c.header) + ": " + c.name + "." + field +
                                     ": a public field of a state behaviour that is not read from scene data");
        }
        more = registryFaults(Registry::global(), components);
        faults.insert(faults.end(), more.begin(), more.end());
        // Sound content: every level's tasks within reach of a walker from its start.
        if (const SceneEntry* gameplay = engine.scenes().entry(sceneBuild::Gameplay); faults.empty() && gameplay) {
            if (engine.scenes().loadFirst(sceneBuild::Gameplay))
                more = unreachableTasks(engine, gameplay->file);
            else
                more = {gameplay->file + ": the gameplay scene does not load"};
            faults.insert(faults.end(), more.begin(), more.end());
        }
        // Every game component placed where a player meets it: checked where the content
        // ships its list of the classes that stay unplaced (the game's own content does).
        std::vector<std::string> warnings;
        const std::filesystem::path list = eo.contentDir / "unplaced_components.json";
        if (std::filesystem::exists(list)) {
            std::vector<std::pair<std::string, std::string>> classes;
            for (const ReflectedClass& c : reflectedClasses())
                if (const TypeInfo* info = Registry::global().componentByType(c.type);
                    info && std::string(c.header).rfind("platform/", 0) != 0)
                    classes.emplace_back(info->name, c.header);
            std::vector<std::pair<std::string, Json>> scenes;
            for (const SceneEntry& s : engine.scenes().buildList()) {
                Json doc;
                if (readJsonFile(eo.contentDir / s.file, doc, error)) scenes.emplace_back(s.file, std::move(doc));
            }
            Json listed;
            if (!readJsonFile(list, listed, error)) faults.push_back(error);
            const app::CoverageResult cover =
                app::componentCoverage(classes, scenes, engine.templates(), listed, "unplaced_components.json");
            faults.insert(faults.end(), cover.faults.begin(), cover.faults.end());
            warnings = cover.warnings;
        }
        for (const auto& f : faults) std::printf("%s\n", f.c_str());
        for (const auto& w : warnings) std::printf("warning: %s\n", w.c_str());
        std::printf("content check: %zu scene(s), %zu template(s), %zu fault(s)%s\n",
                    engine.scenes().buildList().size(), engine.templates().names().size(), faults.size(),
                    warnings.empty() ? "" : (", " + std::to_string(warnings.size()) + " pending").c_str());
        return faults.empty() ? 0 : 1;
    }
    if (!faults.empty()) {
        for (const auto& f : faults) engine.log().error(f);
        std::fprintf(stderr, "hushabye: the content has %zu fault(s); run --check-content\n", faults.size());
        return 1;
    }

    // As a level-selection screen would, after a main menu: the first-play repair of
    // the gameplay scene must not turn the chosen level back into level 0.
    if (opt.level) progress::chooseLevel(engine.prefs(), *opt.level);
    const int first = opt.scene.value_or(0);
    if (!engine.scenes().entry(first)) {
        std::fprintf(stderr, "hushabye: --scene %d: no scene with that build index\n%s", first, app::usage());
        return 2;
    }
    engine.log().info(std::string(engine.headless() ? "headless" : "window") + " run of scene " +
                      std::to_string(first) +
                      (engine.headless() ? "" : std::string(" (") + engine.renderer().name() + ")"));
    if (!engine.scenes().loadFirst(first)) return 1;

    // A script is checked whole before the first frame; it plays on top of the device.
    long scriptEnd = 0;
    if (!opt.script.empty()) {
        std::vector<ScriptEvent> events;
        if (!readInputScriptFile(opt.script, engine.input(), events, error)) {
            std::fprintf(stderr, "hushabye: --script: %s\n", error.c_str());
            return 2;
        }
        scriptEnd = events.empty() ? 0 : events.back().frame;
        engine.input().setBackend(
            std::make_unique<InputScriptBackend>(std::move(events), engine.input().releaseBackend()));
    }
    // The bot's hands are one more device, under the recorder: --record writes its play.
    ScriptedInput* hands = nullptr;
    if (opt.autoplay) {
        auto layer = std::make_unique<AutoplayInput>(engine.input().releaseBackend());
        hands = &layer->hands();
        engine.input().setBackend(std::move(layer));
    }
    if (!opt.record.empty()) {
        auto recorder = std::make_unique<InputRecorder>(engine.input().releaseBackend(), opt.record);
        if (!recorder->good()) {
            std::fprintf(stderr, "hushabye: --record: cannot write %s\n", opt.record.c_str());
            return 2;
        }
        engine.input().setBackend(std::move(recorder));
    }

    // The bot plays until the last level's complete panel, or gives up with its reason.
    std::unique_ptr<Autoplay> bot;
    if (opt.autoplay) {
        AutoplayOptions ao;
        if (opt.stallSeconds) ao.stallSeconds = *opt.stallSeconds;
        ao.shotsDir = opt.shotsDir;
        if (opt.careless) ao.carelessSeed = *opt.careless;
        bot = std::make_unique<Autoplay>(engine, ao, hands);
    }

    app::FrameLoop loop(engine, opt, std::move(bot), scriptEnd, app::browser::paced());
    if (app::browser::paced()) app::browser::runFrames(loop);  // returns at once: the browser calls the frames
    while (loop.frame()) {
    }
    return loop.finish();
}
