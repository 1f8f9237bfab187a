#pragma once
// An enemy's bee landing spots (comes with the bee hive work); the enemy looks it up at set-up.

#include "engine/core/Component.h"

class BeeReferences : public engine::Component {
    COMPONENT(BeeReferences)
};
