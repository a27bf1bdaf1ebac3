// AdSdk — the mobile ad SDK as the game sees it: initialisation with the player's
// consent, banner, interstitial and rewarded ads that load, show, close and fail.
//
// Ads are objects the caller owns (shared_ptr); the SDK keeps only weak references, so a
// dropped ad simply stops mattering. Each ad has handlers (plain callbacks, cleared to
// unsubscribe) which the SDK calls on the main thread, during a frame, never inside the
// call that caused them. A request carries keywords and extras; "npa" = "1" asks for
// non-personalised ads. Every load is logged with its unit identifier and whether it was
// personalised, and kept in requests().
//
// Backends decide when things happen: the desktop backend behaves like a real SDK (load
// latency, fill rate and failures from settings, ads drawn as UI overlays), the scripted
// backend lets a test say when each load ends and what the player does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace hb {

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    bool personalised() const {
        auto it = extras.find("npa");
        return it == extras.end() || it->second != "1";
    }
};

enum class AdKind { Banner, Interstitial, Rewarded };
const char* adKindName(AdKind kind);
enum class AdState { Created, Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

// What each kind of ad reports; a kind leaves the callbacks it never raises empty.
struct AdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;                      // banners and interstitials
    std::function<void(const std::string& message)> failedToShow;  // rewarded
    std::function<void(const AdReward&)> earnedReward;             // rewarded
};

class AdSdk;

class Ad {
public:
    Ad(AdSdk& sdk, AdKind kind, std::string unitId) : sdk_(&sdk), kind_(kind), unitId_(std::move(unitId)) {}
    virtual ~Ad() = default;
    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    AdState state() const { return state_; }
    bool IsLoaded() const { return state_ == AdState::Loaded; }
    const AdRequest& request() const { return request_; }

    void LoadAd(const AdRequest& request);
    // Destroyed ads raise nothing more and leave the screen.
    void Destroy();
    // Unsubscribes every handler.
    void clearHandlers() { handlers = {}; }

    AdHandlers handlers;

protected:
    friend class AdSdk;
    AdSdk* sdk_;
    AdKind kind_;
    std::string unitId_;
    AdState state_ = AdState::Created;
    AdRequest request_;
};

class BannerView : public Ad {
public:
    BannerView(AdSdk& sdk, std::string unitId, AdSize size, AdPosition position)
        : Ad(sdk, AdKind::Banner, std::move(unitId)), size_(size), position_(position) {}
    void Show();
    void Hide();
    bool visible() const { return visible_; }
    AdPosition position() const { return position_; }
    AdSize size() const { return size_; }

private:
    friend class AdSdk;
    AdSize size_;
    AdPosition position_;
    bool visible_ = false;
};

class InterstitialAd : public Ad {
public:
    InterstitialAd(AdSdk& sdk, std::string unitId) : Ad(sdk, AdKind::Interstitial, std::move(unitId)) {}
    void Show();
};

class RewardedAd : public Ad {
public:
    RewardedAd(AdSdk& sdk, std::string unitId) : Ad(sdk, AdKind::Rewarded, std::move(unitId)) {}
    void Show();
};

// One load as it was asked for.
struct AdRequestRecord {
    AdKind kind;
    std::string unitId;
    bool personalised;
    std::map<std::string, std::string> extras;
};

class AdSdk {
public:
    explicit AdSdk(Log& log) : log_(log) {}
    virtual ~AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // Starts initialisation; `done` runs when it completes (each call completes once).
    void Initialize(std::function<void()> done);
    // The second network's consent hand-over (GDPR consent metadata).
    void setMediationConsent(bool granted);
    std::optional<bool> mediationConsent() const { return mediationConsent_; }
    // The iOS-only option that pauses the app while an ad is in front; kept, no effect here.
    void SetiOSAppPauseOnBackground(bool pause) { iosAppPauseOnBackground_ = pause; }
    bool iosAppPauseOnBackground() const { return iosAppPauseOnBackground_; }

    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId);
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unitId);

    const std::vector<AdRequestRecord>& requests() const { return requests_; }
    int initializeCalls() const { return initializeCalls_; }
    // The ad on screen (interstitial or rewarded), if any.
    std::shared_ptr<Ad> showing() const { return showing_.lock(); }
    virtual const char* backendName() const = 0;

protected:
    // What backends implement: when to answer.
    virtual void beginInitialize() = 0;
    virtual void beginLoad(const std::shared_ptr<Ad>& ad) = 0;
    virtual void beginShow(const std::shared_ptr<Ad>& ad) = 0;
    virtual void bannerVisibilityChanged(const std::shared_ptr<BannerView>&) {}
    virtual void destroyed(Ad&) {}

    // What backends call back with (main thread, during a frame).
    void finishInitialize();
    void finishLoad(const std::shared_ptr<Ad>& ad, bool filled, const std::string& message = {});
    void opened(const std::shared_ptr<Ad>& ad);
    void rewardEarned(const std::shared_ptr<Ad>& ad, const AdReward& reward = {});
    void closed(const std::shared_ptr<Ad>& ad);
    void showFailed(const std::shared_ptr<Ad>& ad, const std::string& message);
    void leftApplication(const std::shared_ptr<Ad>& ad);

    std::shared_ptr<Ad> find(const Ad& ad) const;
    Log& log_;

private:
    friend class Ad;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    void load(Ad& ad, const AdRequest& request);
    void show(Ad& ad);
    void setBannerVisible(BannerView& banner, bool visible);
    void destroy(Ad& ad);
    template <class T>
    std::shared_ptr<T> track(std::shared_ptr<T> ad);

    std::vector<std::weak_ptr<Ad>> ads_;
    std::vector<std::function<void()>> initWaiters_;
    std::vector<AdRequestRecord> requests_;
    std::weak_ptr<Ad> showing_;
    std::optional<bool> mediationConsent_;
    bool iosAppPauseOnBackground_ = false;
    int initializeCalls_ = 0;
};

}  // namespace hb
