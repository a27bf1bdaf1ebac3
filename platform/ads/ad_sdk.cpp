/*
 * Guards the life cycle of ads for a backend: a call on an ad is checked against its state, then
 * passed to a virtual method such as beginLoad, and the backend answers later through finishLoad,
 * closed and the like. Answers about an ad check the state again, so late ones fall away, and then
 * run its handler. A full-screen ad needs a new load before each showing. Ads are tracked weakly,
 * and showing_ marks the one holding the screen.
 */
#include "platform/ads/ad_sdk.h"

#include <algorithm>

namespace hb {

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "ad";
}

void Ad::LoadAd(const AdRequest& request) { sdk_->load(*this, request); }
void Ad::Destroy() { sdk_->destroy(*this); }
void BannerView::Show() { sdk_->setBannerVisible(*this, true); }
void BannerView::Hide() { sdk_->setBannerVisible(*this, false); }
void InterstitialAd::Show() { sdk_->show(*this); }
void RewardedAd::Show() { sdk_->show(*this); }

// Each call queues one callback and asks the backend for one completion, so two calls need two
// finishInitialize calls, and their callbacks run in call order.
void AdSdk::Initialize(std::function<void()> done) {
    ++initializeCalls_;
    initWaiters_.push_back(std::move(done));
    log_.info("ads: initialising the ad SDK");
    beginInitialize();
}

void AdSdk::setMediationConsent(bool granted) {
    mediationConsent_ = granted;
    log_.info(std::string("ads: mediation consent ") + (granted ? "granted" : "refused"));
}

template <class T>
std::shared_ptr<T> AdSdk::track(std::shared_ptr<T> ad) {
    // Expired entries go whenever an ad is created, so the list does not grow with every ad ever
    // made. Only ads added here can be found by find, which load and show rely on.
    ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const std::weak_ptr<Ad>& w) { return w.expired(); }),
               ads_.end());
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> AdSdk::createBanner(const std::string& unitId, AdSize size, AdPosition position) {
    return track(std::make_shared<BannerView>(*this, unitId, size, position));
}
std::shared_ptr<InterstitialAd> AdSdk::createInterstitial(const std::string& unitId) {
    return track(std::make_shared<InterstitialAd>(*this, unitId));
}
std::shared_ptr<RewardedAd> AdSdk::createRewarded(const std::string& unitId) {
    return track(std::make_shared<RewardedAd>(*this, unitId));
}

// Turns the reference an ad passes of itself into the shared pointer backends take, by comparing
// addresses; null when the ad is not tracked.
std::shared_ptr<Ad> AdSdk::find(const Ad& ad) const {
    for (const auto& w : ads_)
        if (auto p = w.lock(); p.get() == &ad) return p;
    return nullptr;
}

void AdSdk::load(Ad& ad, const AdRequest& request) {
    if (ad.state_ == AdState::Destroyed) return;
    ad.request_ = request;
    ad.state_ = AdState::Loading;
    requests_.push_back({ad.kind_, ad.unitId_, request.personalised(), request.extras});
    log_.info(std::string("ads: ") + adKindName(ad.kind_) + " request for " + ad.unitId_ + " (" +
              (request.personalised() ? "personalised" : "non-personalised") + ")");
    if (auto p = find(ad)) beginLoad(p);
}

void AdSdk::show(Ad& ad) {
    auto p = find(ad);
    // Only Loaded passes, so Show during a showing or after closing does nothing.
    if (!p || ad.state_ != AdState::Loaded) return;
    if (showing_.lock()) {
        // One full-screen ad at a time, as on a phone.
        log_.info(std::string("ads: ") + adKindName(ad.kind_) + " " + ad.unitId_ + " not shown: another ad is showing");
        return;
    }
    // Both are set before beginShow because rewardEarned, closed and showFailed ignore an ad that
    // is not Showing.
    ad.state_ = AdState::Showing;
    showing_ = p;
    beginShow(p);
}

void AdSdk::setBannerVisible(BannerView& banner, bool visible) {
    if (banner.state_ == AdState::Destroyed || banner.visible_ == visible) return;
    banner.visible_ = visible;
    if (auto p = find(banner)) bannerVisibilityChanged(std::static_pointer_cast<BannerView>(p));
}

void AdSdk::destroy(Ad& ad) {
    if (ad.state_ == AdState::Destroyed) return;
    // Changed before destroyed runs, since a backend may read the state there to clear the screen.
    // A second Destroy stops at the check above.
    ad.state_ = AdState::Destroyed;
    ad.clearHandlers();
    if (ad.kind_ == AdKind::Banner) static_cast<BannerView&>(ad).visible_ = false;
    if (showing_.lock().get() == &ad) showing_.reset();
    destroyed(ad);
}

// Handlers are copied before they run: a handler may clear them or drop the ad, and the
// shared_ptr held here keeps the ad alive until it returns.
void AdSdk::finishInitialize() {
    if (initWaiters_.empty()) return;
    auto done = std::move(initWaiters_.front());
    initWaiters_.erase(initWaiters_.begin());
    log_.info("ads: the ad SDK is initialised");
    if (done) done();
}

void AdSdk::finishLoad(const std::shared_ptr<Ad>& ad, bool filled, const std::string& message) {
    // Only a Loading ad takes an answer: after two LoadAd calls in a row, the first answer settles
    // the ad and the second is ignored.
    if (!ad || ad->state_ != AdState::Loading) return;
    if (filled) {
        ad->state_ = AdState::Loaded;
        if (ad->kind_ == AdKind::Banner) {
            auto banner = std::static_pointer_cast<BannerView>(ad);
            // A loaded banner shows itself, as the SDK's do.
            if (!banner->visible_) {
                banner->visible_ = true;
                bannerVisibilityChanged(banner);
            }
        }
        if (auto fn = ad->handlers.loaded) fn();
    } else {
        ad->state_ = AdState::FailedToLoad;
        if (auto fn = ad->handlers.failedToLoad) fn(message);
    }
}

void AdSdk::opened(const std::shared_ptr<Ad>& ad) {
    if (!ad || ad->state_ == AdState::Destroyed) return;
    if (auto fn = ad->handlers.opening) fn();
}

void AdSdk::rewardEarned(const std::shared_ptr<Ad>& ad, const AdReward& reward) {
    // The ad must still be Showing, so a backend has to report the reward before it calls closed.
    if (!ad || ad->state_ != AdState::Showing) return;
    if (auto fn = ad->handlers.earnedReward) fn(reward);
}

void AdSdk::closed(const std::shared_ptr<Ad>& ad) {
    if (!ad || ad->state_ != AdState::Showing) return;
    ad->state_ = AdState::Closed;
    // The screen is freed before the handler runs, so the handler can show another ad or reload
    // this one at once.
    if (showing_.lock() == ad) showing_.reset();
    if (auto fn = ad->handlers.closed) fn();
}

void AdSdk::showFailed(const std::shared_ptr<Ad>& ad, const std::string& message) {
    if (!ad || ad->state_ != AdState::Showing) return;
    ad->state_ = AdState::Closed;
    if (showing_.lock() == ad) showing_.reset();
    if (auto fn = ad->handlers.failedToShow) fn(message);
}

void AdSdk::leftApplication(const std::shared_ptr<Ad>& ad) {
    if (!ad || ad->state_ == AdState::Destroyed) return;
    if (auto fn = ad->handlers.leavingApplication) fn();
}

}  // namespace hb
