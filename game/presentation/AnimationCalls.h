#pragma once
// Animation events that play sounds: each forwards to the sound manager.

#include "engine/core/Component.h"

class AnimationCalls : public engine::Component {
    COMPONENT(AnimationCalls)
public:
    void PlayTreasureOpenSound();
    void PlayShakeBoxSound();
    void PlayThumpSound();
    void PlayLighterSound();
    void PlayFlatMachineSound();
    void PlayButtonClickSound();
    void PlayPanelScaleInSound();
    void PlayTingSound();

    void Methods(engine::MethodList& m) override;
};
