/*
 * Derives a run's totals by polling the game's singletons and comparing them with what the
 * previous frame showed. AfterFrame keeps the counters and balances, Summary turns them into JSON,
 * and levelLeft compares the live manager with the one that completed the last level. A state
 * entered and left between two AfterFrame calls is never counted, so it has to run after every
 * frame.
 */
#include "RunStats.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/powers/PowerUpgradeManager.h"

RunStats::RunStats(engine::Runtime& runtime, bool autoplay) : runtime_(runtime), autoplay_(autoplay) {}

void RunStats::BeforeFrame() {}

void RunStats::AfterFrame() {
    GameManager* gm = GameManager::instance.get();
    const unsigned long long id = gm ? gm->GetInstanceID() : 0;
    if (id != lastManager_) {
        // A new level scene: its enemies are new objects.
        lastManager_ = id;
        // Taking over the new manager's current state means that state is not counted as a change.
        lastState_ = gm ? static_cast<int>(gm->gameState) : -1;
        // kills_ keeps its total; the set only stops a dead enemy, met again on later frames, from
        // counting twice.
        deadEnemies_.clear();
    }
    if (!gm) return;
    coins_ = gm->coinCount;
    levelNumber_ = gm->levelNumber;
    if (const PowerUpgradeManager* pu = PowerUpgradeManager::instance.get()) souls_ = pu->soulCount;
    int state = static_cast<int>(gm->gameState);
    if (state != lastState_) {
        // Only the change counts: LevelComplete held for 200 frames adds one level.
        if (gm->gameState == GameManager::GameState::LevelComplete) {
            ++levelsCompleted_;
            completedManager_ = id;
        }
        if (gm->gameState == GameManager::GameState::GameOver) ++gameOvers_;
        lastState_ = state;
    }
    // Enemies are placed in the level and listed by the wave controller; a scan of the whole
    // scene (thousands of interface objects) every frame would cost more than the game.
    if (const EnemyWaveController* waves = EnemyWaveController::instance.get())
        for (const auto& point : waves->enemyListByPoints)
            for (const auto& e : point.enemyControllers)
                if (e && e->IsDead() && deadEnemies_.insert(e->GetInstanceID()).second) ++kills_;
}

bool RunStats::levelLeft() const {
    const GameManager* gm = GameManager::instance.get();
    // No manager reads as id 0, so the boot scene already counts as having left; before any
    // completion the answer is false.
    return completedManager_ && (gm ? gm->GetInstanceID() : 0) != completedManager_;
}

nlohmann::json RunStats::Summary() const {
    auto& prefs = runtime_.system<engine::PlayerPrefs>();
    const auto& t = runtime_.time();
    return {{"frames", t.frameCount()},
            {"levels_completed", levelsCompleted_},
            {"game_overs", gameOvers_},
            {"kills", kills_},
            {"souls", souls_},
            {"coins", coins_},
            {"level_number", levelNumber_},
            {"scene_number", prefs.GetInt("sceneNumber", 1)},
            {"wall_seconds", 0.0},
            {"sim_seconds", t.time()},
            {"autoplay", autoplay_}};
}
