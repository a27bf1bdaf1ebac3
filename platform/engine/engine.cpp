/*
 * Builds the services of one run around a single World, feeds them the content folder's settings
 * and drives them frame by frame. The constructor makes each service after those it needs, keeps
 * ownership in its own members and gives the world plain pointers, through which components find
 * them. loadContent() then reads the settings and hands their values to services that already
 * exist, gathering faults as text instead of stopping at the first. runFrame() takes window
 * events, steps the world, draws and presents, and the run helpers loop over it. A list of live
 * engines decides which one current() returns.
 */
#include "platform/engine/engine.h"

#include <algorithm>

#include "platform/ads/ad_sdk.h"
#include "platform/ads/desktop_ad_sdk.h"
#include "platform/ads/scripted_ad_sdk.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/tweens.h"
#include "platform/audio/audio.h"
#include "platform/core/assert.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/data/settings.h"
#include "platform/engine/gamepad_settings.h"
#include "platform/image/image.h"
#include "platform/input/input.h"
#include "platform/net/analytics_delivery.h"
#include "platform/net/http.h"
#include "platform/physics/physics.h"
#include "platform/player/player_types.h"
#include "platform/prefs/preferences.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render.h"
#include "platform/render/render_backend.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"
#include "platform/window/window.h"

namespace hb {

namespace {
// Set by the constructor's last statement, so while an engine is being built current() still means
// the one before it. It owns nothing.
Engine* g_current = nullptr;
// Engines alive, oldest first: when a second engine ends (a test's scratch engine), the
// one before it is current again.
std::vector<Engine*>& liveEngines() {
    // Created at the first call, so it exists before any engine is added, whatever the order in
    // which globals are initialised.
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

// Appends to `out` and never clears it. A bad entry is reported and skipped while the good ones
// around it are kept, so {"deadZone": 1} adds an error and leaves the dead zone `out` came with.
void readGamepadMapping(const Json& j, GamepadMapping& out, std::vector<std::string>& errors,
                        const std::string& where) {
    if (!j.is_object()) {
        errors.push_back(where + ": must be an object with \"buttons\", \"axes\" and \"deadZone\"");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "deadZone") {
            if (value.is_number() && value.get<double>() >= 0 && value.get<double>() < 1)
                out.deadZone = value.get<float>();
            else
                errors.push_back(where + ".deadZone: must be a number from 0 to below 1");
        } else if (key == "buttons" || key == "axes") {
            // Binds to the list inside `out`, so the entries added below land there and not in a
            // copy.
            auto& list = key == "buttons" ? out.buttons : out.axes;
            if (!value.is_object()) {
                errors.push_back(where + "." + key + ": must map controller names to input names");
                continue;
            }
            for (const auto& [control, name] : value.items()) {
                // The type test must come first: get<std::string>() throws on any other JSON type.
                // An empty name is refused like a missing one.
                if (name.is_string() && !name.get<std::string>().empty())
                    list.emplace_back(control, name.get<std::string>());
                else
                    errors.push_back(where + "." + key + "." + control + ": must name a button or axis");
            }
        } else {
            // Reported so that a misspelt key does not pass as a setting that has no effect.
            errors.push_back(where + ": unknown key \"" + key + "\"");
        }
    }
}

// Every Engine constructor calls this on the one global registry, so a function added here must
// stand being run again for the same types.
void registerPlatformTypes() {
    Registry& r = Registry::global();
    registerUiTypes(r);
    registerPhysicsTypes(r);
    registerPlayerTypes(r);
    registerAudioTypes(r);
    registerRenderTypes(r);
    registerAnimTypes(r);
}

// wallClock_ reads options_, not the parameter, which has been moved from by then; that relies on
// options_ being declared before it in the class.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      wallClock_(options_.heldWallClock),
      assets_(std::make_unique<AssetStore>()),
      templates_(std::make_unique<TemplateLibrary>()),
      settings_(std::make_unique<Settings>()) {
    log_.setEcho(options_.echoLog);
    registerPlatformTypes();
    assets_->setContentDir(options_.contentDir);
    const auto dataDir = options_.dataDir;
    // An empty folder means nothing is kept on disk. The error_code overload keeps a folder that
    // cannot be made from throwing out of the constructor.
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
    }
    // The window first: whether this run is headless depends on it.
    window_ = openWindow(options_.headless, options_.window, log_);
    std::string why;
    // A window without a usable renderer is swapped for a null one of the same size. This must be
    // settled before headless_, the audio output and the input backend are derived from the window
    // further down.
    if (window_->hasGraphics()) {
        renderer_ = openGlRenderer(*window_, options_.contentDir, log_, why,
                                   {options_.constantsPerVertex, options_.presentThread, options_.spreadRasterThreads});
        if (!renderer_) {
            log_.error("window: no usable graphics (" + why + "); running headless");
            window_ = std::make_unique<NullWindow>(options_.window.width, options_.window.height);
        }
    }
    // From here on renderer_ is set on every path, so later code uses it without a null test.
    if (!renderer_) renderer_ = std::make_unique<NullRenderBackend>();
    renderer_->setRenderScale(options_.renderScale);
    renderer_->setPixelLightCount(options_.pixelLights);
    // Taken from the window and not from options_.headless, because a window that was asked for
    // may have failed to open.
    headless_ = !window_->hasGraphics();
    // The empty case needs its own branch: an empty path joined with the file name would give a
    // relative "preferences.json" in the working directory.
    prefs_ =
        std::make_unique<Preferences>(dataDir.empty() ? std::filesystem::path() : dataDir / "preferences.json", log_);
    device_ = std::make_unique<Device>(log_);
    device_->setHeadless(headless_);
    if (options_.reachability) device_->forceReachability(options_.reachability);
    analytics_ = std::make_unique<Analytics>(dataDir, log_);
    loader_ = std::make_unique<SceneLoader>(options_.contentDir, *assets_, *templates_);
    world_ = std::make_unique<World>(log_);
    // The world knows its engine and scene source before any service is constructed on it. loader_
    // is declared before world_, so it is destroyed later and the source pointer stays valid for
    // the world's whole life.
    world_->setEngine(this);
    world_->scenes().setSource(loader_.get());
    physics_ = std::make_unique<Physics>(*world_);
    world_->setService(physics_.get());
    audio_ = std::make_unique<Audio>(*world_);
    audio_->setOutput(openAudioOutputOnFirstSound(headless_, log_));
    installAudioLoaders(*assets_);
    world_->setService(audio_.get());
    world_->setService(&log_);
    // The full-screen button switches the window.
    world_->setService(window_.get());
    // Input first: its frame-start hook feeds the UI's pointer handling.
    input_ = std::make_unique<Input>(*world_);
    // Comes from whichever window was kept above, so it must follow the headless fallback.
    input_->setBackend(window_->makeInputBackend());
    world_->setService(input_.get());
    screen_ = std::make_unique<Screen>();
    window_->pumpEvents(*screen_);  // the window's size before anything lays itself out
    world_->setService(screen_.get());
    ui_ = std::make_unique<Ui>(*world_, *input_, *screen_);
    world_->setService(ui_.get());
    installSpriteLoader(*assets_);
    installFontLoader(*assets_);
    render_ = std::make_unique<Render>(*world_, *assets_);
    world_->setService(render_.get());
    // Tweens before animators: both run after the frame updates, animation writes last.
    tweens_ = std::make_unique<Tweens>(*world_);
    world_->setService(tweens_.get());
    animation_ = std::make_unique<AnimationSystem>(*world_, *assets_);
    world_->setService(animation_.get());
#ifdef __EMSCRIPTEN__
    // Both branches define the same name, so the choice below needs no platform test; in this
    // build Network::Curl therefore yields the fetch backend.
    auto network = [] { return makeFetchHttpBackend(); };
#else
    auto network = [this] { return makeCurlHttpBackend(log_); };
#endif
    // network() is called only when real requests were asked for, so a Null run never creates the
    // real backend.
    http_ = std::make_unique<Http>(
        *world_, options_.network == EngineOptions::Network::Curl ? network() : makeNullHttpBackend());
    world_->setService(http_.get());
    if (options_.ads == EngineOptions::Ads::Scripted)
        ads_ = std::make_unique<ScriptedAdSdk>(log_);
    else
        ads_ = std::make_unique<DesktopAdSdk>(*world_, *settings_, *device_, log_);
    world_->setService(ads_.get());
    delivery_ = std::make_unique<AnalyticsDelivery>(*world_, wallClock_, *analytics_, *http_, *device_, log_);
    // Two copies on one folder would both send its queue: the folder's owner alone does.
    // Every service by its type, so that components reach each through their world.
    world_->setService(&wallClock_);
    world_->setService(assets_.get());
    world_->setService(templates_.get());
    world_->setService(settings_.get());
    world_->setService(prefs_.get());
    world_->setService(device_.get());
    world_->setService(analytics_.get());
    world_->setService(loader_.get());
    world_->setService(window_.get());
    world_->setService(renderer_.get());
    world_->setService(delivery_.get());
    // A callback and not a value, so ownership is looked up whenever the delivery asks. With no
    // preferences file there is no folder to share and the engine counts as owner. prefs_ is
    // declared before delivery_ and so outlives it.
    delivery_->setOwnsFolder([this] { return prefs_->file().empty() || prefs_->holdsFolderLock(); });
    // Registered last: a constructor that throws earlier leaves no dangling pointer in the list.
    liveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // Objects go first, while every service they may call in onDestroy still exists.
    world_->clear();
    // Graphics before the window that holds their context.
    renderer_.reset();
    // Unregistered only after the world was cleared, so onDestroy callbacks can still reach this
    // engine through current(). Removal is by value, since engines may end in any order.
    auto& live = liveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // With A then B alive, ending B makes A current again; ending A first leaves B current, and
    // ending B after that leaves null.
    if (g_current == this) g_current = live.empty() ? nullptr : live.back();
}

Engine& Engine::current() {
    // For callers that require an engine; code that may run without one uses currentOrNull().
    HB_ASSERT(g_current, "no engine is running");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// The order matters: settings.json comes first because everything up to the delivery settings
// reads from it, and layer names are set before the collision pairs that look them up. Each value
// is checked and applied on its own, so one fault does not hold back the rest.
std::vector<std::string> Engine::loadContent() {
    std::vector<std::string> errors;
    const auto& dir = options_.contentDir;
    settings_->load(dir / "settings.json", errors);
    if (const auto* layers = settings_->get("layers"); layers && layers->is_object()) {
        for (const auto& [name, index] : layers->items()) {
            // The type is tested before the value is converted. 0 and 31 pass, 32 is refused, and
            // so is 3.0, which JSON parsing stores as a float.
            if (index.is_number_integer() && index.get<int>() >= 0 && index.get<int>() < 32)
                world_->setLayerName(index.get<int>(), name);
            else
                errors.push_back((dir / "settings.json").string() + ": layers." + name +
                                 ": must be a number from 0 to 31");
        }
    }
    // Pairs of layers whose colliders pass through each other, by name: the project's
    // collision matrix (a carried object never pushes the player who carries it).
    if (const auto* pairs = settings_->get("ignoreLayerCollisions")) {
        const std::string at = (dir / "settings.json").string() + ": ignoreLayerCollisions";
        if (!pairs->is_array())
            errors.push_back(at + ": must be a list of [layer, layer] pairs");
        else
            for (std::size_t i = 0; i < pairs->size(); ++i) {
                const Json& pair = (*pairs)[i];
                const std::string where = at + "[" + std::to_string(i) + "]";
                // The size test must precede pair[0] and pair[1], as indexing a const JSON array
                // past its end is undefined.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    errors.push_back(where + ": must be a pair of layer names");
                    continue;
                }
                const int a = world_->layerFromName(pair[0].get<std::string>());
                const int b = world_->layerFromName(pair[1].get<std::string>());
                // A negative number stands for an unknown name. Naming the same layer twice passes
                // and is handed on with a equal to b.
                if (a < 0 || b < 0)
                    errors.push_back(where + ": names a layer that is not defined");
                else
                    physics_->ignoreLayerCollision(a, b);
            }
    }
    if (const auto* order = settings_->get("executionOrder"); order && order->is_object()) {
        for (const auto& [name, value] : order->items()) {
            if (value.is_number_integer())
                world_->setExecutionOrder(name, value.get<int>());
            else
                errors.push_back((dir / "settings.json").string() + ": executionOrder." + name +
                                 ": must be an integer");
        }
    }
    if (const auto* pad = settings_->get("gamepad")) {
        // Starts from the defaults and is applied even when some entries were faulty, so the valid
        // part still takes effect. Faults are reported even if there is no backend to receive the
        // mapping.
        GamepadMapping mapping;
        readGamepadMapping(*pad, mapping, errors, (dir / "settings.json").string() + ": gamepad");
        if (InputBackend* b = input_->backend()) b->setGamepadMapping(mapping);
    }
    if (const auto* screen = settings_->get("screen"); screen && screen->is_object()) {
        if (const auto notch = screen->find("simulatedNotch"); notch != screen->end()) {
            if (notch->is_number() && notch->get<double>() >= 0 && notch->get<double>() <= 0.25)
                screen_->setSimulatedNotch(notch->get<float>());
            else
                errors.push_back((dir / "settings.json").string() +
                                 ": screen.simulatedNotch: must be a number from 0 to 0.25");
        }
    }
    // The graphics the game starts with; the player's choice in the settings panel overrides them.
    if (const auto* q = settings_->get("graphics.quality")) {
        // The type is checked because get<std::string>() throws on a non-string; a wrong type and
        // an unknown name both end in the error below.
        const std::string name = q->is_string() ? q->get<std::string>() : "";
        if (name == "Low" || name == "Medium" || name == "High")
            render_->settings().quality = name == "Low"      ? GraphicsQuality::Low
                                          : name == "Medium" ? GraphicsQuality::Medium
                                                             : GraphicsQuality::High;
        else
            errors.push_back((dir / "settings.json").string() +
                             ": graphics.quality: must be \"Low\", \"Medium\" or \"High\"");
    }
    if (const auto* f = settings_->get("graphics.reduceFlashing")) {
        if (f->is_boolean())
            render_->settings().reduceFlashing = f->get<bool>();
        else
            errors.push_back((dir / "settings.json").string() + ": graphics.reduceFlashing: must be true or false");
    }
    // The present value is passed as the fallback, so a missing key leaves the device as it was.
    // The analytics flag below works the same way.
    device_->setApplicationIdentifier(settings_->getString("applicationIdentifier", device_->applicationIdentifier()));
    analytics_->setInitializeOnStartup(
        settings_->getBool("analyticsInitializeOnStartup", analytics_->initializeOnStartup()));
    // Pixel caps of decoded pictures: whole numbers of 1 or more, else the defaults.
    const ImageCaps defaults;
    // The caps live outside the engine, so they are reset first; otherwise a cap from an earlier
    // load would remain after its key was removed.
    imageCaps() = defaults;
    // Each pair carries a pointer to the cap itself, so writing through `cap` changes the shared
    // value although the pair is a copy.
    for (auto [key, cap] : {std::pair{"maxImagePixels", &imageCaps().maxPixels},
                            std::pair{"maxIconPixels", &imageCaps().maxIconPixels}}) {
        const auto* v = settings_->get(key);
        if (!v) continue;
        // Negative numbers and fractions are not stored as unsigned, so -1 and 1.5 fail the first
        // test and 0 fails the second.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > 0)
            *cap = v->get<std::uint64_t>();
        else
            errors.push_back((dir / "settings.json").string() + ": " + key + ": must be a whole number of 1 or more");
    }
    delivery_->configure(AnalyticsDeliverySettings::from(*settings_));
    templates_->loadDir(dir / "templates", errors);
    world_->scenes().setBuildList(readBuildList(dir / "build.json", errors));
    return errors;
}

// Events are pumped before the step so that input, a new size or a close request count in this
// same frame. A close returns before anything is stepped or drawn.
bool Engine::runFrame(float realDelta) {
    window_->pumpEvents(*screen_);
    if (window_->closeRequested()) return false;
    const bool away = !window_->focused();
    // Acts only when the focus changes, so sound is switched and the log written once per change
    // and not on each frame.
    if (away != away_) {
        away_ = away;
        audio_->setSuspended(away);
        log_.info(away ? "window: focus lost; game time and sound held" : "window: focus back; the game goes on");
    }
    // True because the window is still open. This frame's realDelta is dropped, so the game does
    // not jump ahead when the focus returns.
    if (away) return true;
    world_->step(realDelta);
    renderer_->renderFrame(*world_);
    window_->present();
    return true;
}

void Engine::runFrames(int frames) {
    // away_ is tested after runFrame() has updated it, so the loop ends with the very frame that
    // noticed the loss of focus. A count of zero or less runs nothing.
    for (int i = 0; i < frames && runFrame(frameDelta_) && !away_; ++i) {
    }
}

void Engine::runSeconds(double seconds) {
    // The small margin absorbs rounding in the summed clock: for 5 seconds from 0 the end is
    // 4.999999999, so a clock at 4.9999999995 does not get one more frame.
    const double end = world_->time().realtimeSinceStartup() + seconds - 1e-9;
    // Without the away_ test the loop could spin, since an unfocused frame does not step the world
    // whose clock it waits for.
    while (world_->time().realtimeSinceStartup() < end && runFrame(frameDelta_) && !away_) {
    }
}

bool Engine::screenshot(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // readPixels() only answers yes or no, so the reason is written here; writePng() gets `error`
    // to fill in itself.
    if (!renderer_->readPixels(w, h, rgba)) {
        error = std::string("the ") + renderer_->name() + " renderer keeps no picture (a headless run draws nothing)";
        return false;
    }
    return writePng(file, w, h, rgba, error);
}

std::vector<std::string> Engine::checkContent() {
    // Shares the engine's log and disappears on return, so the check leaves no objects in the
    // running world.
    World scratch(log_);
    scratch.setEngine(this);
    // Covers the same 0 to 31 that loadContent() accepts, so layer names in scene files resolve as
    // they do in the real world.
    for (int i = 0; i < 32; ++i) scratch.setLayerName(i, world_->layerName(i));
    return loader_->checkContent(scratch, world_->scenes().buildList());
}

// Defined here because the header only declares World, and calling its members needs the full
// type.
Time& Engine::time() { return world_->time(); }
SceneManager& Engine::scenes() { return world_->scenes(); }

GameObject* Engine::instantiate(const TemplateRef& ref, GameObject* parent) { return instantiate(ref.name, parent); }

// Spawns into the engine's own world, never the scratch world of checkContent().
GameObject* Engine::instantiate(const std::string& templateName, GameObject* parent) {
    return loader_->instantiate(*world_, templateName, parent);
}

}  // namespace hb
