// Engine — the services of one run, in one value.
//
// Holds the log, the world (objects, time, scenes), assets, templates and the scene
// loader, the preferences store, device services, analytics, audio and the other
// engine services, and the backends that face the outside: the window (its events feed
// the input service, its size the screen), the render backend and the audio output.
// Headless engines (tests, automation) get the null window, the recording null render
// backend and the null audio output; a windowed engine that cannot open its window or
// graphics context says why in one error line and runs headless. runFrame() is one frame
// of a run: the window's events, a world step (none while the window has lost the
// focus: game time and sound are held, as a phone holds an app it left), drawing, and
// showing the frame. Tests make a fresh Engine per test; nothing survives it (handles to
// its objects read as absent afterwards). Engine::current() is the engine of this run,
// for the game's static helpers; there is one at a time.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/window/window_options.h"

namespace hb {

// The services are declared only: a source includes the headers of those it uses.
class AdSdk;
class AnalyticsDelivery;
class Analytics;
class AnimationSystem;
class AssetStore;
class Audio;
class Device;
class GameObject;
class Http;
class Input;
class Physics;
class Preferences;
class Render;
class RenderBackend;
class SceneLoader;
class SceneManager;
class Screen;
class Settings;
class TemplateLibrary;
class Time;
class Tweens;
class Ui;
class Window;
class World;
struct TemplateRef;
enum class Reachability;

struct EngineOptions {
    std::filesystem::path contentDir;  // scenes, templates, settings, assets
    std::filesystem::path dataDir;     // preferences and analytics queue; empty: memory only
    bool headless = true;
    WindowOptions window;   // when not headless
    float renderScale = 0;  // the 3D view's share of the window's size (0.25 to 1); 0: the renderer chooses
    int pixelLights = -1;   // lights per pixel of a draw (0 to 4); negative: the renderer chooses
    // The per-draw constants a fragment shader reads (colour, lights, fog) handed on by the
    // vertex shader (1) or read as uniforms (0); negative: the renderer chooses (1 on a
    // software rasteriser).
    int constantsPerVertex = -1;
    // Finished frames shown on the window from a thread of their own while the next is
    // drawn (1), or by the game's thread (0); negative: on a software rasteriser only.
    // Off unless asked: it pays only where a core is free while the game's thread draws,
    // and with the rasteriser's workers bound (below) two cores have none.
    int presentThread = 0;
    // A software rasteriser's worker threads bound one to each processor the game may run
    // on (true), or placed by the kernel (false); see platform/render/gl/raster_threads.h.
    bool spreadRasterThreads = true;
    bool echoLog = true;
    std::optional<Reachability> reachability;  // forced; unset: probed
    // The wall clock stands still and moves only by wallClock().advance() (tests that
    // time retries); otherwise it follows the system's monotonic clock.
    bool heldWallClock = false;
    // Web requests: Null ends every request as offline (tests that need no server, the
    // content check, --offline); Curl makes real requests.
    enum class Network { Null, Curl } network = Network::Null;
    // The ad SDK: Desktop behaves like a phone's SDK and draws its ads as UI overlays;
    // Scripted waits for the test to answer every load and show.
    enum class Ads { Desktop, Scripted } ads = Ads::Desktop;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    const EngineOptions& options() const { return options_; }
    // False when the run has a window with graphics (headless was asked for, or the
    // window could not be made).
    bool headless() const { return headless_; }
    Log& log() { return log_; }
    World& world() { return *world_; }
    Time& time();
    // Seconds of the outside world, whatever the frame pacing: the clock of waits that
    // protect a server.
    WallClock& wallClock() { return wallClock_; }
    SceneManager& scenes();
    AssetStore& assets() { return *assets_; }
    TemplateLibrary& templates() { return *templates_; }
    SceneLoader& sceneLoader() { return *loader_; }
    Settings& settings() { return *settings_; }
    Preferences& prefs() { return *prefs_; }
    Device& device() { return *device_; }
    Analytics& analytics() { return *analytics_; }
    Audio& audio() { return *audio_; }
    Physics& physics() { return *physics_; }
    Input& input() { return *input_; }
    Screen& screen() { return *screen_; }
    Ui& ui() { return *ui_; }
    Render& render() { return *render_; }
    Tweens& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }
    Window& window() { return *window_; }
    RenderBackend& renderer() { return *renderer_; }
    Http& http() { return *http_; }
    AdSdk& ads() { return *ads_; }
    AnalyticsDelivery& analyticsDelivery() { return *delivery_; }

    // Reads the content folder: settings.json, build.json, templates/. Faults are returned.
    std::vector<std::string> loadContent();
    // Builds every scene of the build list and every template in a scratch world with
    // this engine's layers, waking nothing; the faults, one a line (after loadContent).
    std::vector<std::string> checkContent();
    // Spawns a copy of a template.
    GameObject* instantiate(const std::string& templateName, GameObject* parent = nullptr);
    GameObject* instantiate(const TemplateRef& ref, GameObject* parent = nullptr);

    // One frame of `realDelta` seconds (see above). False when the window was closed.
    bool runFrame(float realDelta);
    // Frames with the fixed headless delta; they stop early when the window closes or
    // loses the focus.
    void runFrames(int frames);
    void runSeconds(double seconds);
    // Writes the last drawn frame as a PNG; false with `error` when there is none.
    bool screenshot(const std::filesystem::path& file, std::string& error);
    float frameDelta() const { return frameDelta_; }
    void setFrameDelta(float d) { frameDelta_ = d > 0 ? d : 1.0f / 60; }

private:
    EngineOptions options_;
    float frameDelta_ = 1.0f / 60;
    bool headless_ = true;
    bool away_ = false;  // the window lost the focus
    Log log_;
    WallClock wallClock_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<World> world_;
    // Before the input service (its backend reads the window's events) and the renderer
    // (the graphics context lives with the window).
    std::unique_ptr<Window> window_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<Render> render_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<RenderBackend> renderer_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<AdSdk> ads_;
    std::unique_ptr<AnalyticsDelivery> delivery_;
};

// Registers the engine's own component types (called by Engine; safe to call again).
void registerPlatformTypes();

}  // namespace hb
