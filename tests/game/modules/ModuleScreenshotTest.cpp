// Pictures of each set piece at work under a real GL context (Xvfb), for looking at: kept out of
// the repository, under build/screenshots/. The checks only make sure the frame was written.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "game/rigs/ContentMaterials.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/game/modules/ModuleLevel.h"

using namespace moduletest;
using engine::Vector3;

namespace {

const std::filesystem::path kShots = std::filesystem::path(VOODORIA_SOURCE_DIR) / "build" / "screenshots";

struct Shot {
    const char* prefab;
    Vector3 at;          // where the set piece stands
    Vector3 enemy;       // where the enemy is dropped from
    Vector3 throwSpeed;  // how it is thrown
    double seconds;      // how long after the throw the picture is taken
};

class ModuleScreenshot : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        engine::WindowOptions options;
        options.width = 540;
        options.height = 720;
        options.hidden = true;
        options.vsync = false;
        if (!level.runtime.system<engine::Window>().Open(options)) GTEST_SKIP() << "no window";
        std::string error;
        if (!level.runtime.system<engine::RenderSystem>().UseGl(&error)) GTEST_SKIP() << error;
        std::filesystem::create_directories(kShots);
        auto* ground = level.scene.FindObjectOfType<engine::BoxCollider>();
        auto& floor = ground->gameObject().AddComponent<engine::MeshRenderer>();
        floor.size = {40, 1, 40};
        floor.SetSharedMaterial(engine::MaterialRef(ContentMaterials::kGround));
        UseLevelEffects();
        auto* cam = level.camera->gameObject().GetComponent<engine::Camera>();
        cam->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
    }
    // The effect templates a level carries (LevelSystems), in place of the test level's blanks.
    void UseLevelEffects() {
        auto* source = level.runtime.prefabs().Get("LevelSystems").GetComponentInChildren<ParticleManager>(true);
        auto* target = ParticleManager::instance.get();
        ASSERT_TRUE(source && target);
        engine::GameObject& holder = level.scene.CreateGameObject("LevelEffects");
        holder.SetActive(false);
        auto copy = [&](engine::Ref<engine::GameObject>& to, const engine::Ref<engine::GameObject>& from) {
            if (from) to = &level.scene.Instantiate(*from, &holder.transform());
        };
        copy(target->groundHitParticle, source->groundHitParticle);
        copy(target->GemParticle, source->GemParticle);
        copy(target->groundSoftDust, source->groundSoftDust);
        copy(target->beeBiteParticle, source->beeBiteParticle);
        copy(target->TNTExplosion, source->TNTExplosion);
        copy(target->TNTExplosion1, source->TNTExplosion1);
    }
    ModuleLevel level;
};

}  // namespace

TEST_P(ModuleScreenshot, MidAnimation) {
    const Shot& s = GetParam();
    level.Place(s.prefab, s.at).transform().SetRotation(engine::Quat::Euler(0, 180, 0));
    Enemy victim = level.Fighter(s.enemy);
    level.Fighter(s.at + Vector3(-2.5f, 0, 1.5f));
    const Vector3 ground(s.at.x, 0, s.at.z);  // the hive hangs; the camera stays at eye height
    level.camera->SetPosition(ground + Vector3(0.8f, 2.4f, -5.5f));
    level.camera->LookAt(ground + Vector3(0, 1.1f, 0));
    level.Begin();
    if (s.throwSpeed != Vector3(0.0f)) victim.Throw(s.throwSpeed);
    level.RunFor(s.seconds);
    std::string error;
    auto file = kShots / (std::string("module_") + s.prefab + ".png");
    ASSERT_TRUE(level.runtime.system<engine::RenderSystem>().Screenshot(file, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    SetPieces, ModuleScreenshot,
    ::testing::Values(Shot{"Toilet", {0, 0, 0}, {0, 1.4f, 0}, {0, -2, 0}, 3.2},
                      Shot{"CrushingMachine", {0, 0, 0}, {0, 1.4f, 0}, {0, -2, 0}, 1.9},
                      Shot{"AcidPool", {0, 0, 0}, {0, 1.2f, 0}, {0, -2, 0}, 1.5},
                      Shot{"LavaPool", {0, 0, 0}, {0, 1.2f, 0}, {0, -2, 0}, 1.5},
                      Shot{"BeeHive", {0, 2.6f, 0}, {0, 1.3f, 0}, {0, 4, 0}, 1.4},
                      Shot{"SharkPool", {0, 0, 0}, {0, 1.6f, 0}, {0, -1, 0}, 0.5},
                      Shot{"MonsterPlant", {0, 0, 0}, {0, 0.1f, -1.2f}, {0, 0, 0}, 0.6},
                      Shot{"TNT", {0, 0, 0}, {0, 1.2f, 0}, {0, -3, 0}, 0.35}),
    [](const auto& info) { return std::string(info.param.prefab); });

// Knife and scissor kills: the severed head, arm and leg are in the air, clear of their bodies.
TEST_F(ModuleScreenshot, SeveredPartsInFlight) {
    const int cuts[] = {0, 2, 5};
    std::vector<Enemy> victims;
    for (int i = 0; i < 3; ++i) {
        victims.push_back(level.Fighter({(i - 1) * 1.8f, 0, 0}));
        victims.back().root().transform().SetRotation(engine::Quat::Euler(0, 180, 0));
    }
    level.camera->SetPosition({0, 2.6f, -7.5f});
    level.camera->LookAt({0, 1.0f, 0});
    level.Begin();
    level.RunFor(0.3);
    for (int i = 0; i < 3; ++i) victims[i].controller->ActiveEnemyRagdoll(cuts[i]);
    level.RunFor(0.3);
    std::string error;
    auto file = kShots / "cut_parts_in_flight.png";
    ASSERT_TRUE(level.runtime.system<engine::RenderSystem>().Screenshot(file, &error)) << error;
}
