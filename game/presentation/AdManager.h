#pragma once
// The game's entry for interstitial and rewarded ads. One instance for the whole run. The
// services layer decides whether an ad is shown; a reward is granted only when a rewarded ad
// was watched to the end.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"

class AdsManager;

class AdManager : public engine::SceneInstance<AdManager> {
    COMPONENT(AdManager)
public:

    int rewardId = 0;
    bool askForFeedback = true;
    std::vector<std::string> dataTexts;
    int interstitialRequests = 0;  // requests made this run (shown or not)

    void Awake() override;
    void Start() override;
    void ShowInterstitialAd(bool atGameOver = false);
    void ShowRewardAd(int rewardId);
    // A rewarded ad whose completed view runs granted (for rewards outside the numbered ones).
    void ShowRewardAdThen(std::function<void()> granted);
    void ShowBanner() {}
    void ResetIntTimer() {}
    void ResetRewardTimer() {}
    void UpdateVariables() {}

    // The remove-ads product identifier (from the services configuration).
    std::string RemoveAdsProductId() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    AdsManager* Ads() const;
};
