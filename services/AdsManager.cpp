#include "services/AdsManager.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"

bool AdsManager::IsInterstitialAdReady(bool /*ignoreDelay*/) const {
    // No mediation service: nothing is ever loaded.
    return false;
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float /*delay*/, bool ignoreDelay) {
    if (IsInterstitialAdReady(ignoreDelay)) return true;
    canDisplayInterstitial_ = true;
    if (action) action();
    return false;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    if (action) action(offlineRewardedResult);
    return false;
}

bool AdsManager::IsAdsShow() const { return runtime().system<engine::PlayerPrefs>().GetInt(kAdsShowKey, 1) == 1; }

void AdsManager::BuyAdsShow() {
    runtime().system<engine::PlayerPrefs>().SetInt(kAdsShowKey, 0);
    runtime().log().Info("[Toolbelt - Ads] ads removed", engine::Log::Category::Services);
}

void AdsManager::Fields(engine::FieldVisitor& v) { VISIT(v, offlineRewardedResult); }

void AdsManager::Methods(engine::MethodList& m) { METHOD(m, BuyAdsShow); }
