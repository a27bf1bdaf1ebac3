#include "monetisation/mob_ads_network.h"

namespace hb {

Handle<MobAdsNetwork> MobAdsNetwork::instance;

void MobAdsNetwork::InitializeAds() {}
void MobAdsNetwork::showBanner() {}
void MobAdsNetwork::HideBanner() {}
void MobAdsNetwork::ShowInterstitial() {}
void MobAdsNetwork::ShowRewardedAd(std::function<void()>, std::function<void()>, Handle<GameObject>, Handle<GameObject>) {}
void MobAdsNetwork::ShowRewardedVideo() {}

void MobAdsNetwork::reflect(TypeBuilder<MobAdsNetwork>& t) {
    t.op("InitializeAds", &MobAdsNetwork::InitializeAds)
        .op("showBanner", &MobAdsNetwork::showBanner)
        .op("HideBanner", &MobAdsNetwork::HideBanner)
        .op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .op("ShowRewardedVideo", &MobAdsNetwork::ShowRewardedVideo);
}

}  // namespace hb
