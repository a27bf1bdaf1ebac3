/*
 * Lets the caller decide when each initialisation, load and show ends: every function raises its
 * event at once through the base class, and most return false when nothing was waiting for it.
 */
#include "platform/ads/scripted_ad_sdk.h"

namespace hb {

bool ScriptedAdSdk::completeInitialization() {
    if (pendingInits_ == 0) return false;
    // Counted down before the callback runs, so code inside it sees the right number still
    // pending.
    --pendingInits_;
    finishInitialize();
    return true;
}

std::vector<std::shared_ptr<Ad>> ScriptedAdSdk::pendingLoads() const {
    std::vector<std::shared_ptr<Ad>> out;
    for (const auto& w : loads_)
        if (auto p = w.lock(); p && p->state() == AdState::Loading) out.push_back(p);
    return out;
}

std::vector<std::shared_ptr<Ad>> ScriptedAdSdk::pendingLoads(AdKind kind) const {
    std::vector<std::shared_ptr<Ad>> out;
    for (auto& p : pendingLoads())
        if (p->kind() == kind) out.push_back(p);
    return out;
}

bool ScriptedAdSdk::finishLoad(AdKind kind, bool filled, const std::string& message) {
    auto pending = pendingLoads(kind);
    if (pending.empty()) return false;
    // Answers the earliest pending load of that kind. The qualifier is needed because this
    // overload hides the base function.
    AdSdk::finishLoad(pending.front(), filled, message);
    return true;
}

void ScriptedAdSdk::finishAllLoads(bool filled, const std::string& message) {
    // Works on a snapshot, so loads started by a handler stay pending.
    for (auto& p : pendingLoads()) AdSdk::finishLoad(p, filled, message);
}

void ScriptedAdSdk::beginShow(const std::shared_ptr<Ad>&) { opened_ = false; }

std::shared_ptr<Ad> ScriptedAdSdk::openedShowing() {
    auto ad = showing();
    // Raises opening once per show, ahead of any reward, click or close.
    if (ad && !opened_) {
        opened_ = true;
        opened(ad);
    }
    return ad;
}

bool ScriptedAdSdk::earnReward(const AdReward& reward) {
    auto ad = openedShowing();
    if (!ad) return false;
    rewardEarned(ad, reward);
    return true;
}

bool ScriptedAdSdk::closeShowing() {
    auto ad = openedShowing();
    if (!ad) return false;
    closed(ad);
    return true;
}

bool ScriptedAdSdk::failShowing(const std::string& message) {
    // Uses showing() directly, so a failure does not raise opening first.
    auto ad = showing();
    if (!ad) return false;
    showFailed(ad, message);
    return true;
}

bool ScriptedAdSdk::clickShowing() {
    auto ad = openedShowing();
    if (!ad) return false;
    leftApplication(ad);
    return true;
}

}  // namespace hb
