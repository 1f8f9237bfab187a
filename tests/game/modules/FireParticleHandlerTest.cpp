// The burn effect of the fire power on a real Enemy rig: damage ticks, flames on the held part
// only, the body darkening with lost health, cooling after release and a restart while cooling.

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/modules/FireParticleHandler.h"
#include "tests/support/ContactLevel.h"

using namespace contacttest;

namespace {

class Burning : public ::testing::Test {
protected:
    ContactLevel level;
    Enemy enemy;
    FireParticleHandler* fire = nullptr;

    void SetUp() override {
        enemy = level.Spawn({0, 0, 0});
        fire = enemy.root().GetComponent<FireParticleHandler>();
        // The rig carries one flame system per body part.
        ASSERT_EQ(fire->particleRefs.size(), 6u);
        for (auto& part : fire->particleRefs) ASSERT_EQ(part.fireParticle.size(), 1u);
        fire->gradient.colorKeys = {{engine::Color(1, 1, 1, 1), 0}, {engine::Color(0, 0, 0, 1), 1}};
        fire->gradient.alphaKeys = {{1, 0}, {1, 1}};
        level.Begin();
    }
    // What the fire power does while the finger is on a doll body part, and on release.
    void Hold(int part) {
        fire->burnPart = part;
        fire->particleCount = 25;
        if (!fire->enemyBoneSelected) fire->StartFire();
    }
    void Release() {
        fire->particleCount = 0;
        fire->enemyBoneSelected = false;
    }
    int Cap(int part) const { return fire->particleRefs[part].fireParticle[0]->maxParticles; }
    float Brightness() { return enemy.controller->skinMeshRenderer->material()->color().r; }
};

}  // namespace

TEST_F(Burning, HeldFireTicksTwoDamageAndKillsA100HealthEnemyInAboutOnePointSevenSecondsAt60Fps) {
    Hold(2);
    int frames = 0;
    while (!enemy.controller->IsDead() && frames < 1000) {
        level.runtime.Tick(1.0f / 60.0f);
        ++frames;
    }
    // 0.023 s between ticks is two frames at 60 fps: 50 ticks of 2.
    EXPECT_NEAR(frames / 60.0, 1.67, 0.05);
    EXPECT_EQ(enemy.health->currentHealth, 0);
}

TEST_F(Burning, FlamesShowOnTheHeldPartOnlyAndFollowTheFingerInTheSameFrame) {
    Hold(2);
    level.runtime.Tick();
    for (int part = 0; part < 6; ++part) EXPECT_EQ(Cap(part), part == 2 ? 25 : 0) << part;
    float before = Brightness();
    level.RunFor(0.3);
    EXPECT_LT(Brightness(), before);  // darker as health goes
    float lost = (100.0f - enemy.health->currentHealth) / 100.0f;
    EXPECT_NEAR(Brightness(), 1 - lost, 0.03f);

    Hold(0);
    level.runtime.Tick();
    EXPECT_EQ(Cap(0), 25);
    EXPECT_EQ(Cap(2), 0);
}

TEST_F(Burning, ReleaseCoolsTheFlamesAwayAndANewHoldWhileCoolingBurnsAfresh) {
    Hold(3);
    level.RunFor(0.2);
    Release();
    int health = enemy.health->currentHealth;
    float colour = Brightness();
    level.runtime.Tick();
    EXPECT_EQ(Cap(3), 12);  // halved each frame
    level.runtime.Tick();
    EXPECT_EQ(Cap(3), 6);
    level.RunFor(0.5);
    EXPECT_EQ(Cap(3), 0);
    EXPECT_EQ(enemy.health->currentHealth, health);  // no damage while cooling
    EXPECT_FLOAT_EQ(Brightness(), colour);           // the body keeps its last colour
    EXPECT_FALSE(fire->IsRunning(fire->fireCoroutine));

    Release();
    Hold(3);
    level.runtime.Tick();
    Release();
    level.runtime.Tick();  // cooling again: the cap starts from 25
    Hold(1);
    level.RunFor(0.1);
    EXPECT_EQ(Cap(1), 25);
    EXPECT_EQ(Cap(3), 0);
    EXPECT_LT(enemy.health->currentHealth, health);
}
