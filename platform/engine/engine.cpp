#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/ads/desktop_ad_sdk.h"
#include "platform/ads/scripted_ad_sdk.h"
#include "platform/player/player_types.h"
#include "platform/ui/elements.h"

namespace hb {

namespace {
Engine* g_current = nullptr;
// Engines alive, oldest first: when a second engine ends (a test's scratch engine), the
// one before it is current again.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

void registerPlatformTypes() {
    Registry& r = Registry::global();
    registerUiTypes(r);
    registerPhysicsTypes(r);
    registerPlayerTypes(r);
    registerAudioTypes(r);
    registerRenderTypes(r);
    registerAnimTypes(r);
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    log_.setEcho(options_.echoLog);
    registerPlatformTypes();
    assets_.setContentDir(options_.contentDir);
    const auto dataDir = options_.dataDir;
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
    }
    prefs_ = std::make_unique<Preferences>(dataDir.empty() ? std::filesystem::path() : dataDir / "preferences.json", log_);
    device_ = std::make_unique<Device>(log_);
    device_->setHeadless(options_.headless);
    if (options_.reachability) device_->forceReachability(options_.reachability);
    analytics_ = std::make_unique<Analytics>(dataDir, log_);
    loader_ = std::make_unique<SceneLoader>(options_.contentDir, assets_, templates_);
    world_ = std::make_unique<World>(log_);
    world_->setEngine(this);
    world_->scenes().setSource(loader_.get());
    physics_ = std::make_unique<Physics>(*world_);
    world_->setService(physics_.get());
    audio_ = std::make_unique<Audio>(*world_);
    audio_->setOutput(openAudioOutput(options_.headless, log_));
    installAudioLoaders(assets_);
    world_->setService(audio_.get());
    world_->setService(&log_);
    // Input first: its frame-start hook feeds the UI's pointer handling.
    input_ = std::make_unique<Input>(*world_);
    world_->setService(input_.get());
    screen_ = std::make_unique<Screen>();
    world_->setService(screen_.get());
    ui_ = std::make_unique<Ui>(*world_, *input_, *screen_);
    world_->setService(ui_.get());
    installSpriteLoader(assets_);
    render_ = std::make_unique<Render>(*world_, assets_);
    world_->setService(render_.get());
    // Tweens before animators: both run after the frame updates, animation writes last.
    tweens_ = std::make_unique<Tweens>(*world_);
    world_->setService(tweens_.get());
    animation_ = std::make_unique<AnimationSystem>(*world_, assets_);
    world_->setService(animation_.get());
    http_ = std::make_unique<Http>(*world_, options_.network == EngineOptions::Network::Curl ? makeCurlHttpBackend(log_)
                                                                                             : makeNullHttpBackend());
    world_->setService(http_.get());
    if (options_.ads == EngineOptions::Ads::Scripted) ads_ = std::make_unique<ScriptedAdSdk>(log_);
    else ads_ = std::make_unique<DesktopAdSdk>(*world_, settings_, *device_, log_);
    world_->setService(ads_.get());
    delivery_ = std::make_unique<AnalyticsDelivery>(*world_, *analytics_, *http_, *device_, log_);
    liveEngines().push_back(this);
    g_current = this;
}

Engine::~Engine() {
    // Objects go first, while every service they may call in onDestroy still exists.
    world_->clear();
    auto& live = liveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (g_current == this) g_current = live.empty() ? nullptr : live.back();
}

Engine& Engine::current() {
    assert(g_current && "no engine running");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

std::vector<std::string> Engine::loadContent() {
    std::vector<std::string> errors;
    const auto& dir = options_.contentDir;
    settings_.load(dir / "settings.json", errors);
    if (const auto* layers = settings_.get("layers"); layers && layers->is_object()) {
        for (const auto& [name, index] : layers->items()) {
            if (index.is_number_integer() && index.get<int>() >= 0 && index.get<int>() < 32)
                world_->setLayerName(index.get<int>(), name);
            else
                errors.push_back((dir / "settings.json").string() + ": layers." + name + ": must be a number from 0 to 31");
        }
    }
    if (const auto* order = settings_.get("executionOrder"); order && order->is_object()) {
        for (const auto& [name, value] : order->items()) {
            if (value.is_number_integer()) world_->setExecutionOrder(name, value.get<int>());
            else errors.push_back((dir / "settings.json").string() + ": executionOrder." + name + ": must be an integer");
        }
    }
    if (const auto* screen = settings_.get("screen"); screen && screen->is_object()) {
        if (const auto notch = screen->find("simulatedNotch"); notch != screen->end()) {
            if (notch->is_number() && notch->get<double>() >= 0 && notch->get<double>() <= 0.25)
                screen_->setSimulatedNotch(notch->get<float>());
            else
                errors.push_back((dir / "settings.json").string() + ": screen.simulatedNotch: must be a number from 0 to 0.25");
        }
    }
    device_->setApplicationIdentifier(settings_.getString("applicationIdentifier", device_->applicationIdentifier()));
    analytics_->setInitializeOnStartup(settings_.getBool("analyticsInitializeOnStartup", analytics_->initializeOnStartup()));
    delivery_->configure(AnalyticsDeliverySettings::from(settings_));
    templates_.loadDir(dir / "templates", errors);
    world_->scenes().setBuildList(readBuildList(dir / "build.json", errors));
    return errors;
}

std::vector<std::string> Engine::checkContent() {
    World scratch(log_);
    scratch.setEngine(this);
    for (int i = 0; i < 32; ++i) scratch.setLayerName(i, world_->layerName(i));
    return loader_->checkContent(scratch, world_->scenes().buildList());
}

GameObject* Engine::instantiate(const std::string& templateName, GameObject* parent) {
    return loader_->instantiate(*world_, templateName, parent);
}

}  // namespace hb
