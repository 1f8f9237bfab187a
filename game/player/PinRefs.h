#pragma once
// The hidden pins of one body part of an enemy; a pin hit shows one of them (comes with the
// tap hand work).

#include "engine/core/Component.h"

class PinRefs : public engine::Component {
    COMPONENT(PinRefs)
};
