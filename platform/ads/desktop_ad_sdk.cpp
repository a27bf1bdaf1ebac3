/*
 * Answers ad requests from timers and draws the ads as UI. beginInitialize and beginLoad queue a
 * timer that holds the outcome; the FrameStart hook calls tick, which reports the due ones to the
 * base class and then moves the ad in showing_ through failure, or opening and countdown. A
 * showing ends with closeClicked, a failure or the ad's destruction, each of which empties
 * showing_. The overlay is built at first need, then updated, shown and hidden.
 */
#include "platform/ads/desktop_ad_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {

DesktopAdSettings DesktopAdSettings::from(const Settings& s) {
    DesktopAdSettings d;
    auto number = [&](const char* key, double fallback, double lo, double hi) {
        const double v = s.getNumber(key, fallback);
        // A value that is not finite falls back, because clamp would let NaN through. Others are
        // pulled into range: a fillRate of 1.5 becomes 1.
        return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    };
    d.initLatency = number("ads.initLatency", d.initLatency, 0, 600);
    d.loadLatency = number("ads.loadLatency", d.loadLatency, 0, 600);
    d.fillRate = number("ads.fillRate", d.fillRate, 0, 1);
    d.loadFailure = s.getString("ads.loadFailure", "");
    d.showFailure = s.getString("ads.showFailure", "");
    d.interstitialCloseDelay = number("ads.interstitialCloseDelay", d.interstitialCloseDelay, 0, 600);
    d.rewardedDuration = number("ads.rewardedDuration", d.rewardedDuration, 0, 600);
    d.seed = std::uint32_t(number("ads.seed", 1, 0, 4294967295.0));
    return d;
}

DesktopAdSdk::DesktopAdSdk(World& world, const Settings& settings, const Device& device, Log& log)
    : AdSdk(log), world_(world), settings_(settings), device_(device) {
    world_.addHook(FramePhase::FrameStart, [this] {
        if (!timers_.empty() || !showing_.ad.expired()) tick();
    });
}

double DesktopAdSdk::now() const { return world_.time().realtimeSinceStartup(); }

void DesktopAdSdk::beginInitialize() {
    timers_.push_back({now() + DesktopAdSettings::from(settings_).initLatency, {}, true, {}, true});
}

void DesktopAdSdk::beginLoad(const std::shared_ptr<Ad>& ad) {
    const DesktopAdSettings s = DesktopAdSettings::from(settings_);
    // seededWith_ starts at 0, so without seeded_ a wanted seed of 0 would look already applied.
    // Reseeding only on a change lets successive loads draw successive numbers.
    if (!seeded_ || seededWith_ != s.seed) {
        random_.seed(s.seed);
        seeded_ = true;
        seededWith_ = s.seed;
    }
    Timer t{now() + s.loadLatency, ad, true, {}};
    // The outcome is settled at request time and told when the timer is due, so losing the network
    // in between does not change it. Offline and forced failures draw no random number and leave
    // the sequence where it was.
    if (device_.reachability() == Reachability::NotReachable) {
        t.filled = false;
        t.message = "Network error";
    } else if (!s.loadFailure.empty()) {
        t.filled = false;
        t.message = s.loadFailure;
    } else if (std::uniform_real_distribution<double>(0, 1)(random_) >= s.fillRate) {
        // The draw lies in [0, 1), so a fillRate of 1 fills every load and 0 fills none; with 0.7,
        // a draw of 0.7 or more lands here.
        t.filled = false;
        t.message = "No fill";
    }
    timers_.push_back(std::move(t));
}

void DesktopAdSdk::beginShow(const std::shared_ptr<Ad>& ad) {
    showing_ = {ad, now(), false, false, !DesktopAdSettings::from(settings_).showFailure.empty()};
    if (showing_.failed) return;  // reported at the next frame
    ensureOverlay();
    const bool rewarded = ad->kind() == AdKind::Rewarded;
    if (Text* t = title_.get())
        t->text = std::string(rewarded ? "Rewarded video" : "Advertisement") + " \xE2\x80\x94 " + ad->unitId();
    // Set for both kinds because the button keeps its state from the last showing; tick turns it
    // on later for an interstitial.
    if (GameObject* close = closeButton_.get()) close->setActive(rewarded);
    showFullScreen(true);
}

void DesktopAdSdk::bannerVisibilityChanged(const std::shared_ptr<BannerView>& banner) {
    banner_ = banner;
    updateBannerStrip();
}

void DesktopAdSdk::destroyed(Ad& ad) {
    // The base class has already marked the ad destroyed and not visible, so this update hides the
    // strip.
    if (auto b = banner_.lock(); b.get() == &ad) updateBannerStrip();
    if (auto s = showing_.ad.lock(); s.get() == &ad) {
        showing_ = {};
        showFullScreen(false);
    }
}

void DesktopAdSdk::tick() {
    const double t = now();
    // Timers that are due run in the order they were made; a handler may start new ones.
    due_.clear();
    // Due timers are moved out before any handler runs, because a handler that loads an ad appends
    // to timers_ and could invalidate this iterator. A timer added that way waits for a later
    // tick, even with zero latency.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= t) {
            due_.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due_) {
        if (d.initialisation) {
            finishInitialize();
            continue;
        }
        if (auto ad = d.ad.lock()) finishLoad(ad, d.filled, d.message);
    }

    auto ad = showing_.ad.lock();
    if (!ad) return;
    if (showing_.failed) {
        // Emptied before the report, so that an ad shown from the handler is not wiped afterwards.
        showing_ = {};
        showFailed(ad, DesktopAdSettings::from(settings_).showFailure);
        return;
    }
    if (!showing_.opened) {
        showing_.opened = true;
        opened(ad);
    }
    const DesktopAdSettings s = DesktopAdSettings::from(settings_);
    const double elapsed = t - showing_.startedAt;
    if (ad->kind() == AdKind::Rewarded) {
        // With a rewardedDuration of 5 and 3.2 seconds gone, 1.8 remain and the text rounds up to
        // 2. The flag grants the reward once; the ad then stays up until it is closed.
        const double left = s.rewardedDuration - elapsed;
        if (left <= 0 && !showing_.rewarded) {
            showing_.rewarded = true;
            rewardEarned(ad);
        }
        if (Text* c = countdown_.get())
            c->text = showing_.rewarded ? "Reward earned" : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
    } else {
        // With a delay of 3, the text reads "Close in 1 s" at 2.5 seconds; at 3 it empties and the
        // button appears.
        const double left = s.interstitialCloseDelay - elapsed;
        if (GameObject* close = closeButton_.get(); close && left <= 0) close->setActive(true);
        if (Text* c = countdown_.get())
            c->text = left > 0 ? "Close in " + std::to_string(int(std::ceil(left))) + " s" : "";
    }
}

void DesktopAdSdk::closeClicked() {
    auto ad = showing_.ad.lock();
    showing_ = {};
    // Hidden before closed runs, because the handler may show the next ad, which hiding afterwards
    // would take off the screen.
    showFullScreen(false);
    if (ad) closed(ad);
}

GameObject* DesktopAdSdk::overlay() const { return overlay_.get(); }

namespace {
RectTransform& place(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                     glm::vec2 position = {0, 0}) {
    auto* r = o.addComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = sizeDelta;
    r->anchoredPosition = position;
    return *r;
}
Text& label(World& world, GameObject& parent, const char* name, int size, glm::vec2 anchorMin, glm::vec2 anchorMax) {
    GameObject& o = world.createObject(name, &parent);
    place(o, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0});
    auto* t = o.addComponent<Text>();
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 1};
    return *t;
}
}  // namespace

GameObject& DesktopAdSdk::ensureOverlay() {
    // A root that no longer exists is rebuilt whole, with every handle set anew.
    if (GameObject* o = overlay_.get()) return *o;
    GameObject& root = world_.createObject("AdOverlay");
    world_.keepAcrossLoads(root);
    auto* canvas = root.addComponent<Canvas>();
    canvas->sortingOrder = 30000;  // above every scene's UI
    // Scaled as the gameplay HUD is, so that the HUD's band below the banner stays clear
    // of it at every window size.
    canvas->referenceResolution = {1280, 720};
    // At 1920×1080 both ratios are 1.5, so the 50-unit banner is 75 pixels high.
    canvas->matchWidthOrHeight = 0.5f;
    overlay_ = &root;

    GameObject& strip = world_.createObject("Banner", &root);
    // Anchored along the top edge with the pivot on its own top, so the strip spans the width and
    // hangs down from the edge.
    place(strip, {0, 1}, {1, 1}, {0.5f, 1}, {0, kDesktopBannerHeight});
    strip.addComponent<Image>()->color = {0.12f, 0.12f, 0.12f, 1};
    bannerLabel_ = &label(world_, strip, "Label", 24, {0, 0}, {1, 1});
    strip.setActive(false);
    bannerStrip_ = &strip;

    GameObject& full = world_.createObject("FullScreen", &root);
    place(full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    full.addComponent<Image>()->color = {0, 0, 0, 0.96f};  // catches every click meant for the game
    title_ = &label(world_, full, "Title", 40, {0, 0.5f}, {1, 0.7f});
    countdown_ = &label(world_, full, "Countdown", 28, {0, 0.3f}, {1, 0.45f});
    GameObject& close = world_.createObject("Close", &full);
    place(close, {1, 1}, {1, 1}, {1, 1}, {90, 90}, {-20, -20});
    close.addComponent<Image>()->color = {0.85f, 0.85f, 0.85f, 1};
    close.addComponent<Button>()->addListener([this] { closeClicked(); });
    Text& x = label(world_, close, "Label", 40, {0, 0}, {1, 1});
    x.text = "X";
    x.color = {0, 0, 0, 1};
    close.setActive(false);
    closeButton_ = &close;
    full.setActive(false);
    fullScreen_ = &full;
    return root;
}

void DesktopAdSdk::showFullScreen(bool visible) {
    if (GameObject* f = fullScreen_.get()) f->setActive(visible);
}

void DesktopAdSdk::updateBannerStrip() {
    auto banner = banner_.lock();
    const bool visible = banner && banner->visible() && banner->state() != AdState::Destroyed;
    // Hiding a strip that was never built needs no overlay, so none is created for it.
    if (!visible && !overlay_) return;
    ensureOverlay();
    if (Text* t = bannerLabel_.get()) t->text = banner ? "Test banner \xE2\x80\x94 " + banner->unitId() : "";
    if (GameObject* s = bannerStrip_.get()) s->setActive(visible);
}

}  // namespace hb
