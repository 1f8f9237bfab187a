#include "game/flow/LevelLoader.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"

void LevelLoader::Start() {
    int index = PickScene();
    if (index >= 0) runtime().sceneManager().LoadScene(index);
}

int LevelLoader::PickScene() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("canGiveBonusReward")) prefs.SetInt("canGiveBonusReward", 0);
    if (!prefs.HasKey("sceneNumber")) prefs.SetInt("sceneNumber", 1);
    int position = prefs.GetInt("sceneNumber", 1);
    // 41, not 40, is the first value that wraps. The game never stores less than 1; a damaged
    // store that does starts the order again instead of failing.
    if (position > kLevelCount || position < 1) {
        position = 1;
        prefs.SetInt("sceneNumber", 1);
    }
    if (position >= static_cast<int>(finalLevelOrder.size())) {
        runtime().log().Error("LevelLoader: finalLevelOrder has no entry for position " + std::to_string(position));
        return -1;
    }
    int index = finalLevelOrder[position];
    if (!runtime().sceneManager().Has(index)) {
        runtime().log().Error("LevelLoader: position " + std::to_string(position) + " names scene " +
                              std::to_string(index) + ", which does not exist");
        return -1;
    }
    return index;
}

void LevelLoader::Fields(engine::FieldVisitor& v) {
    VISIT(v, finalLevelOrder);
    VISIT(v, funNBonusLevelOrder);
    VISIT(v, bonusRewardLevelOrder);
    VISIT(v, sceneNumber);
}
