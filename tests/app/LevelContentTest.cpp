// The shipped boot scene and level scenes, loaded headless the way the game loads them: every
// position of the level order leads to a level that holds what a level needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/SplinePath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SplineManager.h"
#include "game/meta/DollShopManager.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "game/rigs/ContentPrefabs.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = testsupport::ContentDir();
using testsupport::ReadJson;

class LevelContent : public ::testing::Test {
protected:
    testsupport::TempDir dataDir{"voodoria-levels"};
    engine::Runtime runtime{testsupport::DataDirOptions(dataDir.path)};
    std::vector<std::string> scenes;

    LevelContent() {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        scenes = testsupport::UseShippedContent(runtime);
    }
    engine::Scene& scene() { return runtime.activeScene(); }
    template <class T>
    int Count() {
        return static_cast<int>(scene().FindObjectsOfType<T>(true).size());
    }
};

}  // namespace

TEST_F(LevelContent, TheLevelOrderHasFortyPositionsOnLevelScenes) {
    runtime.LoadSceneNow(0);
    LevelLoader* loader = scene().FindObjectOfType<LevelLoader>(true);
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->finalLevelOrder.size(), 41u);
    std::set<int> used;
    for (int p = 1; p <= 40; ++p) {
        const int index = loader->finalLevelOrder[p];
        EXPECT_GE(index, 1) << "position " << p << " loads the boot scene";
        EXPECT_LT(index, static_cast<int>(scenes.size())) << "position " << p;
        used.insert(index);
    }
    EXPECT_EQ(used.size(), scenes.size() - 1) << "every level scene is in the order";
}

// Each level: the scene singletons once each, a route of 2 to 4 points with a stop trigger per
// point it travels to, enemies at every point, the ground and the side limits.
TEST_F(LevelContent, EveryLevelHoldsARouteWavesAndTheSceneSingletons) {
    std::set<EnemyController::EnemyBehaviorType> kinds;
    std::set<PropActivator::EnemyType> looks;
    int withJump = 0, withPathSwitch = 0, startingAtFirstPoint = 0;
    for (size_t i = 1; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i]);
        ASSERT_NO_THROW(runtime.LoadSceneNow(static_cast<int>(i)));
        runtime.Tick();
        EXPECT_EQ(Count<GameManager>(), 1);
        EXPECT_EQ(Count<UIManager>(), 1);
        EXPECT_EQ(Count<SoundManager>(), 1);
        EXPECT_EQ(Count<SplineManager>(), 1);
        EXPECT_EQ(Count<EnemyWaveController>(), 1);
        EXPECT_EQ(Count<PlayerControls>(), 1);
        EXPECT_EQ(Count<PowerUpgradeManager>(), 1);
        EXPECT_EQ(Count<PowerOrderManager>(), 1);
        EXPECT_EQ(Count<InLevelPowerSelection>(), 1);
        EXPECT_EQ(Count<DollShopManager>(), 1);
        EXPECT_EQ(Count<ParticleManager>(), 1);
        EXPECT_EQ(Count<SlowMotionManager>(), 1);

        EnemyWaveController* waves = EnemyWaveController::instance.get();
        ASSERT_NE(waves, nullptr);
        EXPECT_GE(waves->pointCount(), 2);
        EXPECT_LE(waves->pointCount(), 4);
        for (const auto& point : waves->enemyListByPoints) {
            EXPECT_FALSE(point.enemyControllers.empty());
            for (const auto& e : point.enemyControllers) {
                kinds.insert(e->enemyBehaviorType);
                if (e->propActivator) looks.insert(e->propActivator->enemySkinType);
            }
        }

        SplineManager* route = SplineManager::instance.get();
        ASSERT_NE(route, nullptr);
        int stops = 0, jumps = 0;
        for (const auto& path : route->splines)
            for (const auto& t : path->triggers)
                for (const auto& c : t.onCross.calls) {
                    stops += c.method == "StopPlayerAtThisPoint";
                    jumps += c.method == "Jump";
                }
        EXPECT_EQ(stops, waves->pointCount() - (route->followAtStart ? 0 : 1));
        // A path switch carries the player on from where the path before ends, without a jump cut.
        for (size_t k = 0; k + 1 < route->splines.size(); ++k) {
            const engine::SplinePath& path = *route->splines[k];
            bool switches = false;
            for (const auto& t : path.triggers)
                for (const auto& c : t.onCross.calls) switches |= c.method == "SwitchSpline";
            EXPECT_TRUE(switches) << "path " << k << " never switches to the next";
            const float gap = engine::Vec::Distance(path.EvaluatePosition(1), route->splines[k + 1]->EvaluatePosition(0));
            EXPECT_LT(gap, 0.05f) << "path " << k + 1 << " starts " << gap << " away from the end of path " << k;
        }
        withPathSwitch += route->splines.size() > 1;
        withJump += jumps > 0;
        startingAtFirstPoint += !route->followAtStart;

        engine::GameObject* ground = scene().FindWithTag("Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_NE(ground->GetComponent<engine::Collider>(), nullptr);
        EXPECT_NE(scene().FindWithTag("SideLimits"), nullptr);
        EXPECT_NE(scene().FindWithTag("Crate"), nullptr);
    }
    using Kind = EnemyController::EnemyBehaviorType;
    for (Kind k : {Kind::Normal, Kind::Armour, Kind::Shooter, Kind::Zombie}) EXPECT_TRUE(kinds.count(k)) << int(k);
    EXPECT_GE(looks.size(), 6u);
    EXPECT_GE(withJump, 1);
    EXPECT_GE(withPathSwitch, 1);
    EXPECT_GE(startingAtFirstPoint, 1);
    for (const auto& line : runtime.log().lines())
        EXPECT_FALSE(line.level >= engine::Log::Level::Error) << line.text;
}

// The shared start (interface, managers, player rig) lives once in the base; a level file only
// holds the level, so a wiring fix cannot miss a copy.
TEST_F(LevelContent, LevelFilesShareOneBaseAndHoldOnlyTheLevel) {
    const std::set<std::string> shared = {"HUD", "PowerScreens", "LevelSystems", "PlayPanel", "PlayerRig", "GameManager"};
    for (size_t i = 1; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i]);
        const nlohmann::json level = ReadJson(kContent / "scenes" / scenes[i]);
        EXPECT_EQ(level.value("base", ""), "LevelBase.json");
        for (const auto& o : level["objects"]) {
            EXPECT_FALSE(shared.count(o.value("prefab", ""))) << o.value("prefab", "");
            EXPECT_FALSE(shared.count(o.value("name", ""))) << o.value("name", "");
        }
    }
}

namespace {

// Every enemyBehaviorType a level file sets on its enemies.
void CollectKinds(const nlohmann::json& j, std::vector<int>& kinds) {
    if (j.is_object()) {
        if (auto c = j.find("EnemyController"); c != j.end() && c->is_object() && c->contains("enemyBehaviorType"))
            kinds.push_back((*c)["enemyBehaviorType"].get<int>());
        for (const auto& [key, value] : j.items()) CollectKinds(value, kinds);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectKinds(value, kinds);
    }
}

const nlohmann::json* FindKey(const nlohmann::json& j, const std::string& key) {
    if (j.is_object()) {
        if (auto it = j.find(key); it != j.end()) return &*it;
        for (const auto& [k, value] : j.items())
            if (const auto* found = FindKey(value, key)) return found;
    } else if (j.is_array()) {
        for (const auto& value : j)
            if (const auto* found = FindKey(value, key)) return found;
    }
    return nullptr;
}

}  // namespace

// A player who wins every level has unlocked powers in order as the unlock bar fills; no level
// position may send an enemy that none of those powers can hurt. An armoured enemy shrugs off
// taps and knife cuts away from its two marked parts, so it needs a power that acts on every
// part: a hold (the slam hurts it), the neck hold, the hammer or fire (power numbers 1, 4, 5, 7).
TEST_F(LevelContent, NoPositionSendsAnEnemyTheUnlockedPowersCannotHurt) {
    const nlohmann::json base = ReadJson(kContent / "scenes/LevelBase.json");
    const auto* amounts = FindKey(base, "progressionAmount");
    const auto* firstUnlocked = FindKey(base, "controlUnlockNumber");
    const nlohmann::json boot = ReadJson(kContent / "scenes/Boot.json");
    const auto* order = FindKey(boot, "finalLevelOrder");
    ASSERT_TRUE(amounts && firstUnlocked && order);

    int unlocked = firstUnlocked->get<int>();  // powers 0 .. unlocked - 1
    int bar = 0;
    for (int position = 1; position < static_cast<int>(order->size()); ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        const int buildIndex = (*order)[position].get<int>();
        std::vector<int> kinds;
        CollectKinds(ReadJson(kContent / "scenes" / scenes.at(buildIndex)), kinds);
        const bool hurtsArmour = unlocked > 1;  // HoldBodyPart is power 1, the first such power
        for (int kind : kinds) {
            if (kind == static_cast<int>(EnemyController::EnemyBehaviorType::Armour)) {
                EXPECT_TRUE(hurtsArmour) << scenes.at(buildIndex) << " sends an armoured enemy with only the pin unlocked";
            }
        }
        // The bar fills at the end of the level, unlocking the next power at 100.
        if (unlocked < static_cast<int>(amounts->size())) {
            bar += (*amounts)[unlocked].get<int>();
            if (bar >= 100) {
                bar -= 100;
                ++unlocked;
            }
        }
    }
}

namespace {

// The set pieces a level may place: each must finish enemies in more than one level.
const char* const kSetPieces[] = {"Toilet", "CrushingMachine", "AcidPool", "LavaPool", "BeeHive",
                                  "SharkPool", "MonsterPlant", "TNT", "EndModule"};

// Every prefab a level file places, by name.
void CollectPrefabs(const nlohmann::json& j, std::multiset<std::string>& prefabs) {
    if (j.is_object()) {
        if (auto p = j.find("prefab"); p != j.end() && p->is_string()) prefabs.insert(p->get<std::string>());
        for (const auto& [key, value] : j.items()) CollectPrefabs(value, prefabs);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectPrefabs(value, prefabs);
    }
}

}  // namespace

TEST_F(LevelContent, EverySetPieceStandsInTwoOrMoreLevels) {
    std::map<std::string, int> levels;
    for (size_t i = 1; i < scenes.size(); ++i) {
        std::multiset<std::string> prefabs;
        CollectPrefabs(ReadJson(kContent / "scenes" / scenes[i]), prefabs);
        for (const char* piece : kSetPieces) levels[piece] += prefabs.count(piece) > 0;
    }
    for (const char* piece : kSetPieces) EXPECT_GE(levels[piece], 2) << piece;
}

TEST_F(LevelContent, NoSceneComesBackWithinTenPositions) {
    const nlohmann::json boot = ReadJson(kContent / "scenes/Boot.json");
    const auto* order = FindKey(boot, "finalLevelOrder");
    ASSERT_TRUE(order && order->size() == 41u);
    for (int p = 1; p <= 40; ++p)
        for (int q = p + 1; q <= 40 && q < p + 10; ++q)
            EXPECT_NE((*order)[p].get<int>(), (*order)[q].get<int>()) << "positions " << p << " and " << q;
}

// A bonus level plays as the kind promises once the run starts: the body-part hold whatever the
// slots hold, the slot panel hidden, the bonus interface in place of the normal one, waves of gem
// carriers and no shooter, and a gem burst counted on screen and as the level's gem reward. A fun
// level starts the same power under its ribbon and gives every point a set piece to play with.
TEST_F(LevelContent, BonusAndFunLevelsPlayAsTheirKind) {
    using Kind = UIManager::LevelType;
    const nlohmann::json boot = ReadJson(kContent / "scenes/Boot.json");
    const auto* order = FindKey(boot, "finalLevelOrder");
    ASSERT_TRUE(order);
    std::map<Kind, int> positions;
    for (size_t i = 1; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i]);
        ASSERT_NO_THROW(runtime.LoadSceneNow(static_cast<int>(i)));
        runtime.Tick();
        UIManager* ui = UIManager::instance.get();
        ASSERT_NE(ui, nullptr);
        const Kind kind = ui->levelType;
        for (size_t p = 1; p < order->size(); ++p) positions[kind] += (*order)[p].get<int>() == static_cast<int>(i);
        const std::string caption = ui->levelNumberTexts.empty() ? "" : ui->levelNumberTexts[0]->text;
        if (kind == Kind::Normal) {
            EXPECT_EQ(caption.rfind("LEVEL ", 0), 0u) << caption;
            continue;
        }
        EXPECT_EQ(caption, kind == Kind::Bonus ? "BONUS LEVEL" : "FUN LEVEL");
        ASSERT_GE(ui->bonusLevelUI.size(), 2u);
        ASSERT_TRUE(ui->bonusLevelText);

        EnemyWaveController* waves = EnemyWaveController::instance.get();
        ASSERT_NE(waves, nullptr);
        for (const auto& point : waves->enemyListByPoints) {
            int gemCarriers = 0;
            for (const auto& e : point.enemyControllers) {
                EXPECT_NE(e->enemyBehaviorType, EnemyController::EnemyBehaviorType::Shooter) << "a shooter beats a hold-only run";
                gemCarriers += e->propActivator && e->propActivator->enemySkinType == PropActivator::EnemyType::gemEnemy;
            }
            if (kind == Kind::Bonus) {
                EXPECT_GE(gemCarriers * 2, static_cast<int>(point.enemyControllers.size())) << "most of a bonus wave carry gems";
            }
        }

        GameManager* gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        gm->StartTheGame();
        for (int f = 0; f < 5; ++f) runtime.Tick();
        PlayerControls* controls = PlayerControls::instance.get();
        ASSERT_NE(controls, nullptr);
        EXPECT_EQ(controls->playerSelectedControl, PlayerControls::PlayerControlStat::Hold);
        EXPECT_EQ(controls->holdControlType, PlayerControls::HoldControlType::HoldBodyPart);
        InLevelPowerSelection* slots = InLevelPowerSelection::instance.get();
        ASSERT_TRUE(slots && slots->inLevelPowerSelectionPanel);
        EXPECT_FALSE(slots->inLevelPowerSelectionPanel->activeSelf());
        EXPECT_TRUE(ui->bonusLevelUI[1]->activeInHierarchy()) << "the ribbon";
        if (kind == Kind::Bonus) {
            for (const auto& shown : ui->bonusLevelUI) EXPECT_TRUE(shown->activeInHierarchy()) << shown->name();
            for (const auto& hidden : ui->normalLevelUI) EXPECT_FALSE(hidden->activeInHierarchy()) << hidden->name();
            ASSERT_NE(ParticleManager::instance.get(), nullptr);
            ParticleManager::instance->GenerateGroundHitGemParticle({0, 0, 12});
            runtime.Tick();
            EXPECT_GE(gm->currentLevelGemCount, 5);
            EXPECT_LE(gm->currentLevelGemCount, 9) << "the burst replaces the level's 50 gems";
            EXPECT_EQ(ui->bonusLevelText->text, std::to_string(gm->currentLevelGemCount));
        } else {
            // Every point has a set piece within reach of its wave.
            std::vector<engine::Vector3> pieces;
            for (engine::GameObject* root : scene().roots())
                for (const char* piece : kSetPieces)
                    if (root->name() == piece && std::string(piece) != "EndModule") pieces.push_back(root->transform().position());
            for (const auto& point : waves->enemyListByPoints) {
                ASSERT_FALSE(point.enemyControllers.empty());
                const engine::Vector3 at = point.enemyControllers[0]->transform().position();
                bool near = false;
                for (const auto& p : pieces) near = near || std::abs(p.z - at.z) < 12;
                EXPECT_TRUE(near) << "no set piece near the wave at z " << at.z;
            }
        }
    }
    EXPECT_GE(positions[Kind::Bonus], 2);
    EXPECT_GE(positions[Kind::Fun], 2);
}
