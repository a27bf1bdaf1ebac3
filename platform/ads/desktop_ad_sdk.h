// DesktopAdSdk — an ad SDK of our own for desktop and headless runs, behaving like a
// phone's: loads take a while, some go unfilled, some fail; ads are drawn by the
// engine's UI on an overlay canvas kept across scene loads ("AdOverlay").
//
// - Banner: a strip across the top ("AdOverlay/Banner") while a loaded banner is shown,
//   kDesktopBannerHeight units high on a canvas scaled as the gameplay HUD's (1280×720,
//   width and height matched half and half): the HUD keeps its controls below it.
// - Interstitial: full screen ("AdOverlay/FullScreen"); its close button
//   ("AdOverlay/FullScreen/Close") appears after interstitialCloseDelay seconds.
// - Rewarded: full screen with a countdown; the reward is earned only when the countdown
//   ends; the close button is there from the start (closing early earns nothing).
// Times are real seconds of the world's clock, so headless runs are deterministic.
// Without network every load fails with "Network error". Settings (settings.json or
// --set): ads.initLatency, ads.loadLatency, ads.fillRate (0..1), ads.loadFailure and
// ads.showFailure (a message: every load / show fails with it), ads.interstitialCloseDelay,
// ads.rewardedDuration, ads.seed (the fill-rate draw).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/ads/ad_sdk.h"
#include "platform/core/handle.h"

namespace hb {

class World;
class Settings;
class Device;
class GameObject;
class Text;

inline constexpr float kDesktopBannerHeight = 50;

struct DesktopAdSettings {
    double initLatency = 0.5;
    double loadLatency = 1.0;
    double fillRate = 1.0;
    std::string loadFailure;
    std::string showFailure;
    double interstitialCloseDelay = 3.0;
    double rewardedDuration = 5.0;
    std::uint32_t seed = 1;
    static DesktopAdSettings from(const Settings& settings);
};

class DesktopAdSdk : public AdSdk {
public:
    // `settings` is read at each request, so values set after construction apply.
    DesktopAdSdk(World& world, const Settings& settings, const Device& device, Log& log);
    const char* backendName() const override { return "desktop"; }

    // The overlay's root (made on first use), for tests and automation.
    GameObject* overlay() const;

protected:
    void beginInitialize() override;
    void beginLoad(const std::shared_ptr<Ad>& ad) override;
    void beginShow(const std::shared_ptr<Ad>& ad) override;
    void bannerVisibilityChanged(const std::shared_ptr<BannerView>& banner) override;
    void destroyed(Ad& ad) override;

private:
    struct Timer {
        double due;
        std::weak_ptr<Ad> ad;
        bool filled;
        std::string message;
        bool initialisation = false;
    };
    struct Showing {
        std::weak_ptr<Ad> ad;
        double startedAt = 0;
        bool opened = false;
        bool rewarded = false;
        bool failed = false;
    };

    void tick();
    double now() const;
    GameObject& ensureOverlay();
    void showFullScreen(bool visible);
    void updateBannerStrip();
    void closeClicked();

    World& world_;
    const Settings& settings_;
    const Device& device_;
    std::mt19937 random_;
    std::uint32_t seededWith_ = 0;
    bool seeded_ = false;
    std::vector<Timer> timers_;
    std::vector<Timer> due_;
    Showing showing_;
    std::weak_ptr<BannerView> banner_;
    Handle<GameObject> overlay_, bannerStrip_, fullScreen_, closeButton_;
    Handle<Text> bannerLabel_, title_, countdown_;
};

}  // namespace hb
