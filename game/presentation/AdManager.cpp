/*
 * Passes the game's ad requests on to the services layer. The AdsManager is looked up again for
 * each request, so no pointer to it is kept here. Awake settles which single instance lives on,
 * Start ties the remove-ads purchase to hiding its button, and rewards come back through callbacks
 * handed to ShowRewarded. Where no ad service is found, a request ends without an ad or a reward.
 */
#include "game/presentation/AdManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"
#include "game/presentation/UIManager.h"
#include "services/AdsManager.h"
#include "services/InAppManager.h"
#include "services/QZManager.h"

// A duplicate destroys its own object and returns before SceneInstance::Awake, so the first
// instance stays registered with its state.
void AdManager::Awake() {
    if (instance && instance.get() != this) {
        scene().Destroy(gameObject());
        return;
    }
    SceneInstance::Awake();
    // Kept across scene loads on its own, not with the scene object that carried it.
    if (transform().parent()) transform().SetParent(nullptr, true);
    runtime().DontDestroyOnLoad(gameObject());
}

// Tries the QZManager's own reference first, then the persistent scene, then the active one; null
// when none has it.
AdsManager* AdManager::Ads() const {
    if (QZManager::instance && QZManager::instance->adsManager) return QZManager::instance->adsManager.get();
    if (auto* a = runtime().persistentScene().FindObjectOfType<AdsManager>(true)) return a;
    return runtime().activeScene().FindObjectOfType<AdsManager>(true);
}

std::string AdManager::RemoveAdsProductId() const {
    if (AdsManager* ads = Ads()) return ads->config().InAppRemoveAds;
    return QZManager::instance ? QZManager::instance->qzConfig.InAppRemoveAds : std::string();
}

void AdManager::Start() {
    AdsManager* ads = Ads();
    InAppManager* store = QZManager::instance ? QZManager::instance->inAppManager.get() : nullptr;
    const std::string product = RemoveAdsProductId();
    if (!ads || !ads->IsAdsShow() || !store || product.empty()) return;
    // The UIManager is looked up when the callback runs, not when it is added, because this object
    // outlives the scene it started in.
    store->AddListener(product, [] {
        if (UIManager::instance) UIManager::instance->DisableRemoveAdButton();
    });
}

void AdManager::ShowInterstitialAd(bool /*atGameOver*/) {
    ++interstitialRequests;
    runtime().log().Info("Show interstitial Called");
    if (AdsManager* ads = Ads()) ads->ShowInterstitial({}, -1, false);
}

void AdManager::ShowRewardAd(int id) {
    rewardId = id;
    AdsManager* ads = Ads();
    if (!ads) return;  // no ad service: nothing is granted
    engine::Ref<AdManager> self(this);
    ads->ShowRewarded([self](bool success) {
        // A second request while this one ran replaced the id: the latest one is granted.
        if (success && self && GameManager::instance) GameManager::instance->GetReward(self->rewardId);
    });
}

// An empty function is refused before an ad is requested, since calling it later would throw. The
// reward travels inside the callback, so unlike rewardId it cannot be replaced by a later request.
void AdManager::ShowRewardAdThen(std::function<void()> granted) {
    AdsManager* ads = Ads();
    if (!ads || !granted) return;  // no ad service: nothing is granted
    ads->ShowRewarded([granted = std::move(granted)](bool success) {
        if (success) granted();
    });
}

void AdManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, rewardId);
    VISIT(v, askForFeedback);
    VISIT(v, dataTexts);
}

void AdManager::Methods(engine::MethodList& m) {
    METHOD(m, ShowInterstitialAd);
    METHOD(m, ShowRewardAd);
}
