#pragma once
// The boot scene's only component: picks the level scene for the stored position
// "sceneNumber" (1..40, wrapping to 1 above 40) from finalLevelOrder and loads it.

#include <string>
#include <vector>

#include "engine/core/Component.h"

class LevelLoader : public engine::Component {
    COMPONENT(LevelLoader)
public:
    static constexpr int kLevelCount = 40;

    std::vector<int> finalLevelOrder;  // build index per position; entry 0 unused
    std::vector<int> funNBonusLevelOrder;
    std::vector<int> bonusRewardLevelOrder;
    int sceneNumber = 0;  // configured, not consulted

    // Refuses a broken order (engine::SceneFileError) before picking: it would otherwise leave the
    // game in the boot scene for good.
    void Start() override;
    // What is wrong with finalLevelOrder as a whole, or empty: each of the positions 1..40 must
    // name an existing level scene (not the boot scene).
    std::string OrderProblem() const;

    // The build index for the stored position, after creating and wrapping the keys; -1 (with
    // an error logged) when the order has no usable entry for it.
    int PickScene();

    void Fields(engine::FieldVisitor& v) override;
};
