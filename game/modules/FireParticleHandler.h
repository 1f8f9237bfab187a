#pragma once
// An enemy's burn effect (comes with the fire and acid work); the enemy looks it up at set-up.

#include "engine/core/Component.h"

class FireParticleHandler : public engine::Component {
    COMPONENT(FireParticleHandler)
};
