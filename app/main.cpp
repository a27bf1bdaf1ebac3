// hushabye — the game. Window or headless; see --help.
#include <cstdio>
#include <string>

#include "app/game_types.h"
#include "app/options.h"
#include "gameplay/progress.h"
#include "platform/engine/engine.h"

namespace {

std::filesystem::path defaultContentDir(const char* argv0) {
    // Next to the build tree's source folder, or ./content.
    std::error_code ec;
    const auto exe = std::filesystem::canonical(argv0, ec);
    if (!ec)
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (std::filesystem::exists(dir / "content" / "build.json")) return dir / "content";
    return std::filesystem::path(HB_SOURCE_DIR) / "content";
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
    eo.dataDir = opt.dataDir.empty() ? Preferences::defaultDataDir() : std::filesystem::path(opt.dataDir);
    // Every run is headless until the window and renderer exist; --headless already forces it.
    eo.headless = true;
    if (opt.offline) eo.reachability = Reachability::NotReachable;
    eo.network = opt.offline ? EngineOptions::Network::Null : EngineOptions::Network::Curl;

    app::registerGameTypes();
    Engine engine(eo);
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
        more = registryFaults(Registry::global(), reflectedClasses());
        faults.insert(faults.end(), more.begin(), more.end());
        for (const auto& f : faults) std::printf("%s\n", f.c_str());
        std::printf("content check: %zu scene(s), %zu template(s), %zu fault(s)\n", engine.scenes().buildList().size(),
                    engine.templates().names().size(), faults.size());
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
    engine.log().info("headless run of scene " + std::to_string(first));
    if (!engine.scenes().loadFirst(first)) return 1;

    const double seconds = opt.seconds.value_or(opt.frames ? 0.0 : 5.0);
    const long frames = opt.frames ? *opt.frames : long(seconds / engine.frameDelta() + 0.5);
    long ran = 0;
    while (ran < frames && !engine.device().quitRequested()) {
        engine.runFrames(1);
        ++ran;
    }
    engine.analytics().flush();
    std::printf("hushabye: ran %ld frame(s), %.2f s of game time, scene \"%s\"\n", ran, engine.time().time(),
                engine.scenes().activeSceneName().c_str());
    return 0;
}
