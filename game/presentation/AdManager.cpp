#include "game/presentation/AdManager.h"

#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"

void AdManager::ShowInterstitialAd(bool /*atGameOver*/) {
    ++interstitialRequests;
    runtime().log().Info("Show interstitial Called");
}

void AdManager::ShowRewardAd(int id) {
    rewardId = id;
    // No ad service yet: the view completes at once.
    if (GameManager::instance) GameManager::instance->GetReward(rewardId);
}

void AdManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, rewardId);
    VISIT(v, askForFeedback);
}

void AdManager::Methods(engine::MethodList& m) {
    METHOD(m, ShowInterstitialAd);
    METHOD(m, ShowRewardAd);
}
