// What a hit looks like: a flash on the struck enemy, a shake of the drawn view (never of the
// camera itself), and dead bodies that would cover the view fading away.

#include <gtest/gtest.h>

#include "../player/PlayerTestRig.h"
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/DeadBodyFader.h"
#include "game/enemies/HitFlash.h"
#include "game/presentation/CameraShake.h"

using namespace playertest;

namespace {

struct FeedbackLevel : PlayerLevel {
    CameraShake* shake = nullptr;
    DeadBodyFader* fader = nullptr;

    FeedbackLevel() {
        shake = &camera->gameObject().AddComponent<CameraShake>();
        fader = &camera->gameObject().AddComponent<DeadBodyFader>();
    }
    // A body renderer that flashes, and one ragdoll bone where the body lies.
    engine::Renderer& Body(TestEnemy& e, Vector3 boneAt) {
        auto& body = e.enemy->gameObject().AddComponent<engine::MeshRenderer>();
        e.enemy->gameObject().AddComponent<HitFlash>().renderers = {&body};
        GameObject& bone = scene.CreateGameObject("Pelvis", &e.enemy->transform());
        bone.transform().SetPosition(boneAt);
        auto& rb = bone.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(true);
        e.enemy->puppetBones = {&rb};
        return body;
    }
};

}  // namespace

TEST(HitFeedback, AFeltHitFlashesTheEnemyAndShakesOnlyTheDrawnView) {
    FeedbackLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    engine::Renderer& body = level.Body(e, {0, 0.5f, 8});
    level.Begin();
    const Vector3 cameraAt = level.camera->transform().position();

    e.enemy->DamageEnemy(2, 6);  // a burn tick: too small to feel
    EXPECT_FLOAT_EQ(body.flash, 0);
    EXPECT_FLOAT_EQ(level.shake->trauma(), 0);

    e.enemy->DamageEnemy(20, 6);
    EXPECT_GT(body.flash, 0.5f);
    EXPECT_GT(level.shake->trauma(), 0);
    level.Frame();
    EXPECT_GT(engine::Vec::Magnitude(level.camera->viewShake) + std::abs(level.camera->viewRoll), 0);
    EXPECT_EQ(level.camera->transform().position(), cameraAt);  // rays and touches are unmoved
    EXPECT_NE(level.camera->DrawnViewMatrix(), level.camera->worldToCameraMatrix());

    // Both are gone within a fraction of a second.
    level.Frames(60);
    EXPECT_FLOAT_EQ(body.flash, 0);
    EXPECT_FLOAT_EQ(level.shake->trauma(), 0);
    EXPECT_EQ(level.camera->viewShake, Vector3(0.0f));

    // A kill shakes harder than a hit.
    const float hit = level.shake->hitStrength;
    e.enemy->DamageEnemy(200, 6);
    EXPECT_GT(level.shake->trauma(), hit);
}

TEST(HitFeedback, OneSwitchTurnsTheShakeOff) {
    for (bool byPreference : {false, true}) {
        SCOPED_TRACE(byPreference);
        FeedbackLevel level;
        if (byPreference) level.runtime.system<engine::PlayerPrefs>().SetInt(CameraShake::kReduceMotionKey, 1);
        else level.shake->shakeEnabled = false;
        TestEnemy e = level.AddEnemy({0, 0, 8});
        level.Body(e, {0, 0.5f, 8});
        level.Begin();
        e.enemy->DamageEnemy(20, 6);
        level.Frame();
        EXPECT_FLOAT_EQ(level.shake->trauma(), 0);
        EXPECT_EQ(level.camera->viewShake, Vector3(0.0f));
    }
}

// The settings switch works at once in a running level, both ways.
TEST(HitFeedback, TheReduceMotionSwitchAppliesInTheRunningLevel) {
    FeedbackLevel level;
    auto& prefs = level.runtime.system<engine::PlayerPrefs>();
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Body(e, {0, 0.5f, 8});
    level.Begin();
    prefs.SetInt(CameraShake::kReduceMotionKey, 1);
    level.Frame();
    e.enemy->DamageEnemy(20, 6);
    level.Frame();
    EXPECT_EQ(level.camera->viewShake, Vector3(0.0f));
    prefs.SetInt(CameraShake::kReduceMotionKey, 0);
    level.Frame();
    e.enemy->DamageEnemy(20, 6);
    level.Frame();
    EXPECT_GT(level.shake->trauma(), 0);
}

TEST(HitFeedback, DeadBodiesNextToTheCameraFadeOutAndOthersStay) {
    FeedbackLevel level;
    TestEnemy nearBody = level.AddEnemy({0, 0, 8});
    TestEnemy farBody = level.AddEnemy({2, 0, 8});
    TestEnemy alive = level.AddEnemy({-2, 0, 8});
    TestEnemy besideTheDoll = level.AddEnemy({1, 0, 8});
    const Vector3 eye = level.camera->transform().position();
    engine::Renderer& nearSkin = level.Body(nearBody, {0.3f, 0.2f, 1.5f});  // came to rest at the doll
    level.Body(farBody, {2, 0.2f, 8});
    level.Body(alive, {-0.3f, 0.2f, 1.5f});  // living enemies are never faded
    // On the ground beside the doll, over the power slot button: 4.8 units from the camera.
    level.Body(besideTheDoll, eye + Vector3(1.6f, -2.2f, 4.0f));
    level.Begin();
    nearBody.enemy->KillEnemy(false);
    farBody.enemy->KillEnemy(false);
    besideTheDoll.enemy->KillEnemy(false);

    level.Frames(12);  // a tenth of a second: fading
    EXPECT_TRUE(nearBody.enemy->gameObject().activeSelf());
    EXPECT_LT(nearSkin.fade, 1.0f);
    EXPECT_GT(nearSkin.fade, 0.0f);

    level.Frames(60);
    EXPECT_FALSE(nearBody.enemy->gameObject().activeSelf());
    EXPECT_FALSE(besideTheDoll.enemy->gameObject().activeSelf());
    EXPECT_TRUE(farBody.enemy->gameObject().activeSelf());
    EXPECT_TRUE(alive.enemy->gameObject().activeSelf());
}
