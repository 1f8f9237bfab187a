#include <gtest/gtest.h>

#include <vector>

#include "RenderTestScene.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// A system built switched off, configured, then shown (as a scene file or a spawned copy is).
ParticleSystem& MakeEffect(rendertest::RenderScene& s, const std::string& name,
                           const std::function<void(ParticleSystem&)>& configure) {
    GameObject& go = s.Make(name);
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    configure(ps);
    go.SetActive(true);
    return ps;
}

void Frames(rendertest::RenderScene& s, int n) {
    for (int i = 0; i < n; ++i) s.runtime.Tick();
}

TEST(ParticleSystem, CapLimitsLiveParticlesAndMayChangeEveryFrame) {
    rendertest::RenderScene s;
    auto& flames = MakeEffect(s, "Flames", [](ParticleSystem& ps) {
        ps.rateOverTime = 1000;
        ps.startLifetime = {10, 10};
        ps.maxParticles = 25;
    });
    Frames(s, 30);
    EXPECT_EQ(flames.particleCount(), 25);

    // The burning routine halves the cap every frame: live particles follow at once.
    for (int cap : {12, 6, 3, 1, 0}) {
        flames.maxParticles = cap;
        s.runtime.Tick();
        EXPECT_EQ(flames.particleCount(), cap);
    }
    flames.maxParticles = 25;
    s.runtime.Tick();
    EXPECT_GT(flames.particleCount(), 0);
    EXPECT_LE(flames.particleCount(), 25);
    // A burst larger than the cap is cut to the cap too.
    auto& burst = MakeEffect(s, "Burst", [](ParticleSystem& ps) {
        ps.rateOverTime = 0;
        ps.bursts = {{0, 500}};
        ps.maxParticles = 40;
    });
    s.runtime.Tick();
    EXPECT_EQ(burst.particleCount(), 40);
}

TEST(ParticleSystem, EmitsByRateAndBurstsOnTime) {
    rendertest::RenderScene s;
    auto& ps = MakeEffect(s, "Sparks", [](ParticleSystem& p) {
        p.rateOverTime = 60;  // about one every two frames at 120 fps
        p.bursts = {{0.5f, 10}};
        p.duration = 1;
        p.looping = false;
        p.startLifetime = {5, 5};
        p.shape = ParticleSystem::ShapeType::Sphere;
        p.radius = 0.5f;
    });
    Frames(s, 59);  // just under 0.5 s
    EXPECT_NEAR(ps.particleCount(), 29, 1);
    Frames(s, 2);
    EXPECT_NEAR(ps.particleCount(), 30 + 10, 1);
    Frames(s, 80);  // past the end of the duration: emission stops
    const int atEnd = ps.particleCount();
    EXPECT_NEAR(atEnd, 60 + 10, 1);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "still playing while particles live";
    Frames(s, 20);
    EXPECT_EQ(ps.particleCount(), atEnd);
}

// Particles of different lifetimes die each at its own time; the living keep their order.
TEST(ParticleSystem, EachParticleDiesAtItsLifetimeAndTheRestKeepTheirOrder) {
    rendertest::RenderScene s;
    auto& ps = MakeEffect(s, "Debris", [](ParticleSystem& p) {
        p.rateOverTime = 0;
        p.bursts = {{0, 200}};
        p.duration = 10;
        p.looping = false;
        p.startLifetime = {0.05f, 0.6f};
        p.gravityModifier = 1;
        p.simulationSpace = ParticleSystem::SimulationSpace::World;
    });
    s.runtime.Tick();
    std::vector<float> lifetimes;
    for (const auto& p : ps.particles()) lifetimes.push_back(p.lifetime);
    ASSERT_EQ(lifetimes.size(), 200u);
    float age = 0;  // what every particle of the burst has lived, summed as they sum it
    for (int frame = 0; frame < 90 && ps.particleCount() > 0; ++frame) {
        s.runtime.Tick();
        age += s.runtime.time().deltaTime();
        std::vector<float> expected;
        for (float l : lifetimes)
            if (l > age) expected.push_back(l);
        std::vector<float> alive;
        for (const auto& p : ps.particles()) {
            EXPECT_LT(p.age, p.lifetime);
            EXPECT_FLOAT_EQ(p.age, age) << "one burst: every particle is as old as the others";
            alive.push_back(p.lifetime);
        }
        EXPECT_EQ(alive, expected) << "frame " << frame;
    }
    EXPECT_EQ(ps.particleCount(), 0);
}

// Effect templates remove their spawned copies once they have played.
TEST(ParticleSystem, StopActionDestroyRemovesTheEffectObject) {
    rendertest::RenderScene s;
    auto configure = [](ParticleSystem& p) {
        p.duration = 0.2f;
        p.looping = false;
        p.rateOverTime = 0;
        p.bursts = {{0, 5}};
        p.startLifetime = {0.3f, 0.3f};
        p.stopAction = ParticleSystem::StopAction::Destroy;
    };
    auto& template_ = MakeEffect(s, "HitTemplate", configure);
    template_.gameObject().SetActive(false);  // templates wait switched off
    Ref<GameObject> kept(&template_.gameObject());

    GameObject& copy = s.scene().Instantiate(template_.gameObject());
    copy.SetActive(true);
    Ref<GameObject> handle(&copy);
    s.runtime.Tick();
    EXPECT_EQ(handle->GetComponent<ParticleSystem>()->particleCount(), 5);
    Frames(s, 30);  // 0.25 s: particles still alive
    ASSERT_TRUE(handle);
    Frames(s, 30);  // 0.5 s: all gone, the copy removes itself
    EXPECT_FALSE(handle);
    EXPECT_TRUE(kept) << "the switched-off template stays";

    // Stopping a looping effect by hand ends it the same way once its particles are gone.
    auto& looping = MakeEffect(s, "Smoke", [](ParticleSystem& p) {
        p.rateOverTime = 100;
        p.startLifetime = {0.1f, 0.1f};
        p.stopAction = ParticleSystem::StopAction::Destroy;
    });
    Ref<GameObject> smoke(&looping.gameObject());
    Frames(s, 60);
    ASSERT_TRUE(smoke);
    looping.Stop();
    EXPECT_FALSE(looping.isPlaying());
    Frames(s, 20);
    EXPECT_FALSE(smoke);
}

TEST(ParticleSystem, SwitchingOffClearsAndShowingAgainReplays) {
    rendertest::RenderScene s;
    auto& ps = MakeEffect(s, "Dust", [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.rateOverTime = 0;
        p.bursts = {{0, 8}};
    });
    s.runtime.Tick();
    EXPECT_EQ(ps.particleCount(), 8);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.gameObject().SetActive(true);
    s.runtime.Tick();
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, LivingParticlesAreDrawnAsQuadsAtTheirWorldPlace) {
    rendertest::RenderScene s;
    s.MainCamera();
    GameObject& holder = s.Make("Holder", {3, 0, 0});
    auto& ps = MakeEffect(s, "Glow", [](ParticleSystem& p) {
        p.rateOverTime = 0;
        p.bursts = {{0, 3}};
        p.startSpeed = {0, 0};
        p.startSize = {0.5f, 0.5f};
        p.startColor = {1, 0, 0, 1};
        p.useColorOverLifetime = true;
        p.colorOverLifetime.colorKeys = {{Color::White(), 0}, {Color::White(), 1}};
        p.colorOverLifetime.alphaKeys = {{1, 0}, {0, 1}};
        p.shape = ParticleSystem::ShapeType::Box;
        p.boxSize = {0, 0, 0};
    });
    ps.transform().SetParent(&holder.transform(), false);
    s.runtime.Tick();
    s.runtime.Tick();
    RenderFrame frame = s.render().BuildFrame();
    ASSERT_EQ(frame.particles.size(), 3u);
    EXPECT_NEAR(frame.particles[0].position.x, 3, 1e-5) << "local space follows the parent";
    EXPECT_FLOAT_EQ(frame.particles[0].size, 0.5f);
    EXPECT_EQ(frame.particles[0].color.r, 1);
    EXPECT_LT(frame.particles[0].color.a, 1) << "fades over its life";
    EXPECT_GT(frame.particles[0].color.a, 0.9f);
}

}  // namespace
