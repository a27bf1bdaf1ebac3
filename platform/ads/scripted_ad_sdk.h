// ScriptedAdSdk — the ad SDK for tests: nothing happens until the test says so.
//
// Initialisations and loads wait until the test ends them; a shown ad stays on screen
// until the test plays the player's part (earn the reward, close, or a failure to show).
#pragma once

#include <memory>
#include <vector>

#include "platform/ads/ad_sdk.h"

namespace hb {

class ScriptedAdSdk : public AdSdk {
public:
    explicit ScriptedAdSdk(Log& log) : AdSdk(log) {}
    const char* backendName() const override { return "scripted"; }

    int pendingInitializations() const { return pendingInits_; }
    // Ends the oldest initialisation still pending; false when there is none.
    bool completeInitialization();

    // Loads still waiting for an answer, oldest first (of one kind, or all).
    std::vector<std::shared_ptr<Ad>> pendingLoads() const;
    std::vector<std::shared_ptr<Ad>> pendingLoads(AdKind kind) const;
    // Ends the oldest pending load of `kind`; false when there is none.
    bool finishLoad(AdKind kind, bool filled, const std::string& message = "No fill");
    void finishAllLoads(bool filled, const std::string& message = "No fill");

    // The player's part while an ad shows; false when nothing shows.
    bool earnReward(const AdReward& reward = {});
    bool closeShowing();
    bool failShowing(const std::string& message);
    bool clickShowing();  // the player follows the ad out of the app

protected:
    void beginInitialize() override { ++pendingInits_; }
    void beginLoad(const std::shared_ptr<Ad>& ad) override { loads_.push_back(ad); }
    void beginShow(const std::shared_ptr<Ad>& ad) override;

private:
    std::shared_ptr<Ad> openedShowing();
    int pendingInits_ = 0;
    std::vector<std::weak_ptr<Ad>> loads_;
    bool opened_ = false;
};

}  // namespace hb
