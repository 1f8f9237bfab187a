#pragma once
// The game's entry for interstitial and rewarded ads. Until the services layer serves real ads,
// a rewarded ad completes at once with success, so rewards can be played through.

#include "engine/core/SceneInstance.h"

class AdManager : public engine::SceneInstance<AdManager> {
    COMPONENT(AdManager)
public:
    int rewardId = 0;
    bool askForFeedback = true;
    int interstitialRequests = 0;

    void ShowInterstitialAd(bool atGameOver = false);
    void ShowRewardAd(int rewardId);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
