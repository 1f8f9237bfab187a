#pragma once
// On a button that offers something for watching a video: the button calls WatchAd, which asks
// the ad service for a rewarded ad; only a completed view runs `onRewarded`. A failed, skipped
// or missing ad grants nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class RewardedAdButton : public engine::Component {
    COMPONENT(RewardedAdButton)
public:
    engine::Event onRewarded;

    void WatchAd();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
