#pragma once
// The game's analytics object: one instance kept for the whole run. The game's analytics reach
// the services layer through the game-start and game-end reports of the game manager.

#include "engine/core/SceneInstance.h"

class AnalyticsManager : public engine::SceneInstance<AnalyticsManager> {
    COMPONENT(AnalyticsManager)
public:
    void Awake() override;
};
