/*
 * Builds a small level as JSON in memory, loads it into a headless runtime and plays one second of
 * it. The order counts: the game types are registered before the load that names them, one frame
 * runs before the wave is looked up, and the wave is started before movement is measured. The
 * checks go from structure, through loaded settings, to motion.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"

// A level file places enemies with their settings and references; the wave controller finds
// them from the hierarchy.
TEST(EnemySceneFile, WaveAndEnemiesLoadFromALevelFile) {
    engine::RuntimeOptions o;
    o.headless = true;
    engine::Runtime runtime(o);
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    RegisterGameTypes(runtime.types());

    auto enemy = [](const std::string& id, int kind, float z) {
        // The json library reads a brace list as an object when each element is a pair that starts
        // with a string; one more brace level around it makes an array, as with the single "Gun"
        // entry. All enemies share one name, so references use the id: for "z" the body is
        // "z/Body".
        return nlohmann::json{
            {"name", "Enemy"},
            {"id", id},
            {"position", {0, 0, z}},
            {"components",
             {{{"type", "EnemyController"},
               {"enemyBehaviorType", kind},
               {"enemySpeed", 2},
               {"startMoveDelay", 0},
               {"enemyRbTrans", id + "/Body"},
               {"ragdollController", id + "/Ragdoll"},
               {"healthHandler", id},
               {"shooterWeaponVariables", {{{"weaponName", "Gun"}, {"timeToShoot", 2.5}}}}},
              {{"type", "HealthBarHandler"}, {"startHealth", 40}}}},
            {"children",
             {{{"name", "Body"}, {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}},
              {{"name", "Ragdoll"}, {"components", {{{"type", "RagdollController"}}}}}}}};
    };
    nlohmann::json file = {
        {"name", "Fixture"},
        {"objects",
         {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
          {{"name", "Waves"},
           {"components", {{{"type", "EnemyWaveController"}, {"currentPoint", 0}}}},
           {"children",
            {{{"name", "Point0"}, {"children", {enemy("z", 4, 20), enemy("s", 3, 12)}}},
             {{"name", "Point1"}, {"children", {enemy("n", 0, 40)}}}}}}}}};
    engine::SceneFile::Load(runtime.activeScene(), file);
    runtime.Tick();

    EnemyWaveController* wave = EnemyWaveController::instance.get();
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->pointCount(), 2);
    ASSERT_EQ(wave->enemyListByPoints[0].enemyControllers.size(), 2u);
    EnemyController* zombie = wave->enemyListByPoints[0].enemyControllers[0].get();
    EnemyController* shooter = wave->enemyListByPoints[0].enemyControllers[1].get();
    EXPECT_EQ(zombie->enemyBehaviorType, EnemyController::EnemyBehaviorType::Zombie);
    // The file gives no scale, so 1.3 has to come from the game's own handling of kind 4, Zombie.
    EXPECT_FLOAT_EQ(zombie->transform().localScale().x, 1.3f);
    EXPECT_EQ(zombie->healthHandler->currentHealth, 40);
    ASSERT_EQ(shooter->shooterWeaponVariables.size(), 1u);
    EXPECT_FLOAT_EQ(shooter->shooterWeaponVariables[0].timeToShoot, 2.5f);

    wave->StartEnemyMovement();
    // 120 ticks make one second, so at speed 2 the zombie goes from z 20 to 18, while the shooter
    // holds its place at 12.
    for (int i = 0; i < 120; ++i) runtime.Tick();
    EXPECT_NEAR(zombie->enemyRbTrans->position().z, 18, 0.1f);  // 2 units per second
    EXPECT_NEAR(shooter->enemyRbTrans->position().z, 12, 1e-4f);
    EXPECT_NEAR(wave->enemyListByPoints[1].enemyControllers[0]->enemyRbTrans->position().z, 40, 1e-4f);
}
