/*
 * Checks the configured level order, turns the stored position into a build index and loads that
 * scene. Start runs the whole-order check first and throws on a fault, so the preferences are
 * touched only once the order has passed. PickScene then creates missing keys, brings the position
 * into range and looks up its scene. It returns the index and leaves the loading to Start.
 */
#include "game/flow/LevelLoader.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"

void LevelLoader::Start() {
    if (const std::string problem = OrderProblem(); !problem.empty()) {
        // The message names the scene file if one is known, otherwise the scene, so that the
        // faulty list can be found.
        const auto* entry = runtime().sceneManager().Find(scene().buildIndex());
        const std::string file = entry && !entry->path.empty() ? "scene file " + entry->path : "scene " + scene().name();
        throw engine::SceneFileError(file + ": object '" + gameObject().name() + "': LevelLoader.finalLevelOrder: " + problem);
    }
    int index = PickScene();
    if (index >= 0) runtime().sceneManager().LoadScene(index);
}

std::string LevelLoader::OrderProblem() const {
    // Positions count from 1, so 40 levels need 41 entries.
    if (static_cast<int>(finalLevelOrder.size()) <= kLevelCount)
        return "has " + std::to_string(finalLevelOrder.size()) + " entries; positions 1.." +
               std::to_string(kLevelCount) + " need " + std::to_string(kLevelCount + 1) + " (entry 0 unused)";
    const auto& scenes = runtime().sceneManager();
    for (int position = 1; position <= kLevelCount; ++position) {
        const int index = finalLevelOrder[static_cast<size_t>(position)];
        if (index <= 0 || !scenes.Has(index))
            return "entry " + std::to_string(position) + " is " + std::to_string(index) + ", not a level's build index";
    }
    return "";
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
    // After Start's check this cannot fail, but PickScene is public and can be called without it.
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
