#pragma once
// Easing functions for tweens: progress 0..1 in, eased progress out (0 at 0, 1 at 1; Back and
// Elastic overshoot in between).

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

float EaseValue(Ease ease, float t);

}  // namespace engine
