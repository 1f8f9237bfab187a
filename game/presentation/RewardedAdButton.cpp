/*
 * Requests a rewarded ad through AdManager and keeps a Ref to itself for the callback, so a reward
 * arriving after the component is gone runs nothing.
 */
#include "game/presentation/RewardedAdButton.h"

#include "engine/core/Ref.h"
#include "game/presentation/AdManager.h"

void RewardedAdButton::WatchAd() {
    if (!AdManager::instance) return;
    engine::Ref<RewardedAdButton> self(this);
    AdManager::instance->ShowRewardAdThen([self] {
        if (self) self->onRewarded.Invoke();
    });
}

void RewardedAdButton::Fields(engine::FieldVisitor& v) { VISIT(v, onRewarded); }

void RewardedAdButton::Methods(engine::MethodList& m) { METHOD(m, WatchAd); }
