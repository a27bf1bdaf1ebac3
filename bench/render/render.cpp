// Frame cost of the OpenGL renderer at 1280×720, printed as RESULT lines:
//   mirror    the mirror workload's scene drawn: a 120×120 floor, 1,000 one-metre cubes
//             on a 40×25 grid, 50 spheres falling onto them, one directional light, a
//             camera with a 70° view orbiting at radius 30 and height 15;
//   gameplay  the gameplay scene as a player sees it after the story (level 2, HUD up).
// Each scene warms up, then runs --frames frames (default 600) through Engine::runFrame
// (world step, drawing, showing the frame) with vsync off. Reports frames per second,
// milliseconds a frame, draw calls, renderers and triangles drawn per frame, heap allocations
// per steady frame, and the processor time of all the process's threads a frame (the
// software rasteriser's included: on a shared machine it shows what two free cores
// would give, about cpu_ms_per_frame / 2). Run under Mesa's llvmpipe on two cores as the targets assume:
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/render
// (LP_NUM_THREADS defaults to 2 here). --scene NAME runs one of them; --screenshot DIR
// writes each scene's last frame; --render-scale S draws the 3D view at S of the window's
// size (default: the renderer's choice, half on a software renderer; render_scale says which);
// --pixel-lights N lights each pixel with N lights (default: the renderer's choice, two on
// a software renderer, four otherwise; pixel_lights says which).
// --constants-per-vertex 0|1 has the fragment shaders read the draw's constants as
// uniforms (0) or as flat inputs from the vertex shader (1; the default on a software
// renderer). --present-thread 0|1 shows the frames from the game's thread (0, the default)
// or from a thread of their own (1). --spread-raster 0 leaves the software rasteriser's
// threads where the kernel puts them (by default they are bound one to a processor).
// --quality 0|1|2 draws at graphics quality low, medium or high (default: the content's,
// high: the torch's shadow, normal maps and every full-screen effect). --static 0 draws the
// mirror scene's floor and cubes as separate renderers; by default (1) they are marked
// isStatic and the cubes share one material, so that they are drawn as static batches.
#include "platform/render/render.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "bench/bench_support.h"
#include "gameplay/progress.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderers.h"

using Clock = std::chrono::steady_clock;

namespace hb {

// Orbits the camera about the origin, looking there (the mirror workload's camera).
class RenderBenchOrbit : public Component {
public:
    void update() override {
        const float a = float(world().time().frameCount() - 1) * 0.002f;
        transform().setPosition(glm::vec3(30 * std::cos(a), 15, 30 * std::sin(a)));
        transform().lookAt(glm::vec3(0));
    }
    static void reflect(TypeBuilder<RenderBenchOrbit>&) {}
};

}  // namespace hb

namespace {

using namespace hb;

struct Figures {
    double scale = 1;  // the 3D view's share of the window's width and height
    int pixelLights = 0;
    double fps = 0, ms = 0, drawCalls = 0, drawn = 0, triangles = 0, allocations = 0;
    double cpuMs = 0;      // processor time of every thread (the renderer's too) a frame: load-independent
    long long frames = 0;  // frames stepped and drawn (a window that lost the focus draws none)
};

float g_scale = 0;              // --render-scale; 0: the renderer's own choice
int g_pixelLights = -1;         // --pixel-lights; negative: the renderer's own choice
int g_constantsPerVertex = -1;  // --constants-per-vertex; negative: the renderer's own choice
int g_presentThread = 0;        // --present-thread; negative: on a software renderer
bool g_spreadRaster = true;     // --spread-raster
int g_quality = -1;             // --quality 0|1|2 (low, medium, high); negative: the content's own
bool g_static = true;           // --static

EngineOptions windowed() {
    EngineOptions o = bench::quietOptions();
    o.renderScale = g_scale;
    o.pixelLights = g_pixelLights;
    o.constantsPerVertex = g_constantsPerVertex;
    o.presentThread = g_presentThread;
    o.spreadRasterThreads = g_spreadRaster;
    o.headless = false;
    o.window.width = std::getenv("HB_BENCH_W") ? std::atoi(std::getenv("HB_BENCH_W")) : 1280;
    o.window.height = std::getenv("HB_BENCH_H") ? std::atoi(std::getenv("HB_BENCH_H")) : 720;
    o.window.vsync = false;
    o.window.hidden = true;
    return o;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Figures measure(Engine& engine, int warmup, int frames, bool keep) {
    if (g_quality >= 0) engine.render().settings().quality = GraphicsQuality(g_quality);
    // Kept frames (for the screenshot) cost a copy of the frame each time.
    engine.renderer().keepFrames(keep);
    for (int i = 0; i < warmup; ++i) engine.runFrame(engine.frameDelta());
    Figures f;
    const long long allocBefore = g_allocations;
    long long calls = 0, drawn = 0, triangles = 0;
    const auto stepped = engine.time().frameCount();
    const double cpuBefore = cpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.runFrame(engine.frameDelta());
        calls += engine.renderer().stats().drawCalls;
        drawn += engine.renderer().stats().drawn;
        triangles += engine.renderer().stats().triangles;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    f.frames = (long long)(engine.time().frameCount() - stepped);
    if (f.frames < frames)
        std::fprintf(stderr,
                     "render: %lld of %d frames were drawn (the window was away); figures are per frame drawn\n",
                     f.frames, frames);
    const double n = double(std::max(1LL, f.frames));
    f.ms = seconds * 1000 / n;
    f.cpuMs = cpu * 1000 / n;
    f.fps = n / seconds;
    f.drawCalls = double(calls) / n;
    f.drawn = double(drawn) / n;
    f.triangles = double(triangles) / n;
    f.allocations = double(g_allocations - allocBefore) / n;
    f.scale = engine.renderer().renderScale();
    f.pixelLights = engine.renderer().pixelLightCount();
    return f;
}

void report(const char* scene, const Figures& f) {
    std::printf(
        "RESULT render.%s render_scale=%.2f pixel_lights=%d fps=%.1f ms_per_frame=%.3f cpu_ms_per_frame=%.3f "
        "draw_calls=%.1f drawn=%.1f "
        "triangles=%.0f allocations_per_frame=%.2f frames=%lld\n",
        scene, f.scale, f.pixelLights, f.fps, f.ms, f.cpuMs, f.drawCalls, f.drawn, f.triangles, f.allocations,
        f.frames);
    std::fflush(stdout);
}

void shoot(Engine& engine, const std::string& dir, const char* scene) {
    if (dir.empty()) return;
    std::string error;
    const std::string file = dir + "/render-" + scene + ".png";
    if (!engine.screenshot(file, error)) std::fprintf(stderr, "render: %s\n", error.c_str());
}

std::string mirrorScene() {
    const char* fixed = g_static ? R"(, "isStatic": true)" : "";
    std::ostringstream s;
    s << R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 70,
        "backgroundColor": [0.1, 0.1, 0.15, 1]}}, {"type": "RenderBenchOrbit"}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [120, 1, 120], "components": [
        {"type": "BoxCollider"}, {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [0.4, 0.4, 0.4]}])"
      << fixed << "}}]}";
    for (int i = 0; i < 1000; ++i)
        s << R"(, {"name": "Cube", "position": [)" << (float(i % 40) - 19.5f) * 2 << ", 0.5, "
          << (float(i / 40) - 12) * 2
          << R"(], "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
          {"type": "MeshRenderer", "fields": {"materials": [{"color": [0.8, 0.5, 0.3]}])"
          << fixed << "}}]}";
    for (int j = 0; j < 50; ++j)
        s << R"(, {"name": "Sphere", "position": [)" << (float(j % 10) - 4.5f) * 3 + 0.3f << ", " << 10 + 2 * (j / 10)
          << ", " << (float(j / 10) - 2) * 3 + 0.3f
          << R"(], "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "Rigidbody", "fields": {"mass": 1}},
          {"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
          {"type": "MeshRenderer", "fields": {"materials": [{"color": [0.3, 0.6, 0.9]}]}}]})";
    s << "]}";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    std::string shots, only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shots = argv[++i];
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--render-scale") && i + 1 < argc)
            g_scale = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--pixel-lights") && i + 1 < argc)
            g_pixelLights = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--constants-per-vertex") && i + 1 < argc)
            g_constantsPerVertex = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--present-thread") && i + 1 < argc)
            g_presentThread = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--spread-raster") && i + 1 < argc)
            g_spreadRaster = std::atoi(argv[++i]) != 0;
        else if (!std::strcmp(argv[i], "--static") && i + 1 < argc)
            g_static = std::atoi(argv[++i]) != 0;
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc)
            g_quality = std::clamp(std::atoi(argv[++i]), 0, 2);
        else {
            std::fprintf(stderr,
                         "usage: render [--frames N] [--scene mirror|gameplay] [--render-scale S] [--pixel-lights N] "
                         "[--constants-per-vertex 0|1] [--present-thread 0|1] [--spread-raster 0|1] [--quality 0|1|2] "
                         "[--static 0|1] "
                         "[--screenshot DIR]\n");
            return 2;
        }
    }
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    Registry::global().component<RenderBenchOrbit>("RenderBenchOrbit");
    if (only.empty() || only == "mirror") {
        Engine engine(windowed());
        if (engine.headless()) {
            std::fprintf(stderr, "render: no window or OpenGL context (run under Xvfb)\n");
            return 1;
        }
        const BuildResult r = engine.sceneLoader().buildText(engine.world(), mirrorScene(), "mirror.json");
        for (const auto& e : r.errors) std::fprintf(stderr, "render: %s\n", e.c_str());
        if (!r.errors.empty()) return 1;
        if (g_static) {
            // Inline materials are each their own: the cubes share one, as a batched scene's props do.
            std::shared_ptr<Material> shared;
            for (MeshRenderer* m : engine.world().findObjectsOfType<MeshRenderer>())
                if (m->gameObject().name() == "Cube") {
                    if (!shared) shared = m->materials[0];
                    m->materials[0] = shared;
                }
        }
        // 400 frames of warm-up: the spheres have landed and settled, so the physics'
        // contact lists have grown to their size before the frames are counted.
        report("mirror", measure(engine, 400, frames, !shots.empty()));
        shoot(engine, shots, "mirror");
    }
    if (only.empty() || only == "gameplay") {
        app::registerGameTypes();
        Engine engine(windowed());
        auto faults = engine.loadContent();
        for (const auto& f : faults) std::fprintf(stderr, "render: %s\n", f.c_str());
        engine.prefs().setInt(keys::FirstPlay, 1);
        progress::chooseLevel(engine.prefs(), 2);  // level index 2, with 3 levels open
        // A player this far has seen the tutorials: their closing would save the preferences
        // (a file written once) inside the counted frames.
        engine.prefs().setInt(keys::CarTutorial, 1);
        engine.prefs().setInt(keys::RoboTutorial, 1);
        if (!faults.empty() || !engine.scenes().loadFirst(2)) return 1;
        // Past the story: the level plays with the HUD up.
        report("gameplay", measure(engine, 300, frames, !shots.empty()));
        shoot(engine, shots, "gameplay");
    }
    return 0;
}
