#pragma once
// The services layer's ads. There is no ad mediation service on this platform yet, so no
// interstitial is ever loaded: a request only arms the first-request rule and runs its action.
// A rewarded request completes at once with `offlineRewardedResult`, so rewards can be played
// through. The remove-ads purchase is stored under the data store's key scheme ("ADSSHOW"
// followed by the version digit), where the full data store will find it.

#include <functional>

#include "engine/core/Component.h"

class AdsManager : public engine::Component {
    COMPONENT(AdsManager)
public:
    static constexpr const char* kAdsShowKey = "ADSSHOW1";

    bool offlineRewardedResult = true;  // what a rewarded request reports without an ad service

    // True when an ad will be shown; otherwise the action has already run.
    bool ShowInterstitial(std::function<void()> action = {}, float delay = -1, bool ignoreDelay = false);
    // Calls action with whether the reward was earned; true when an ad is shown.
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsInterstitialAdReady(bool ignoreDelay = false) const;
    bool IsRewardedAdReady() const { return false; }

    // Ads are still shown: the remove-ads product has not been bought.
    bool IsAdsShow() const;
    // The remove-ads purchase: interstitials and banners stop for good.
    void BuyAdsShow();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    bool canDisplayInterstitial_ = false;  // the first request after start is never served
};
