// Pictures of the rigs under a real GL context (Xvfb): the enemy kinds side by side and the doll
// in each skin. Kept out of the repository, under build/screenshots/. They are for looking at;
// the checks only make sure each figure drew over the background where it stands.

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "RigFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RagdollController.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/enemies/EnemyController.h"
#include "game/player/HoldHandMovement.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/player/SkinActivator.h"
#include "game/player/TapHandMovement.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/RigDescription.h"

using engine::GameObject;
using engine::Vector3;

namespace {

const std::filesystem::path kShots = std::filesystem::path(VOODORIA_SOURCE_DIR) / "build" / "screenshots";

// SetUp runs after the base constructor, so the types and prefabs are registered by the time it
// builds the ground. A skip there also keeps gtest from running the test body, so the tests can
// count on a window and a GL renderer.
class RigScreenshot : public rigtest::RigFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        engine::WindowOptions options;
        options.width = 1200;
        options.height = 600;
        options.hidden = true;
        options.vsync = false;
        // The window has to be open before UseGl, because GL calls need a context to run in. If
        // either step fails, the test is skipped with the reason and does not count as failed.
        if (!runtime.system<engine::Window>().Open(options)) GTEST_SKIP() << runtime.system<engine::Window>().error();
        std::string error;
        if (!runtime.system<engine::RenderSystem>().UseGl(&error)) GTEST_SKIP() << error;
        std::filesystem::create_directories(kShots);
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.SetTag("Ground");
        // A box 1 high centred at -0.5 has its top face at y = 0, the height at which the figures
        // are placed.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
        auto& floor = ground.AddComponent<engine::MeshRenderer>();
        floor.size = {40, 1, 40};
        floor.SetSharedMaterial(engine::MaterialRef(ContentMaterials::kGround));
    }
    engine::Camera& Camera(const Vector3& at, const Vector3& target) {
        GameObject& cam = scene().CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition(at);
        cam.transform().LookAt(target);
        auto& c = cam.AddComponent<engine::Camera>();
        // In bytes this is about (140, 191, 242). EnemyKindsSideBySide recognises bare sky by that
        // red and blue, so the two must change together.
        c.backgroundColor = {0.55f, 0.75f, 0.95f, 1};
        return c;
    }
    // Shows child k of attachment bone entry (what the enemy dressing does).
    static void Show(PropActivator& p, int entry, int k) { p.propRefs[entry]->GetChild(k)->gameObject().SetActive(true); }
    // ASSERT_TRUE in a helper returns from the helper alone: the test goes on after a failed shot,
    // and the code that reads the picture back has to check its own pointer.
    void Shoot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(runtime.system<engine::RenderSystem>().Screenshot(kShots / name, &error)) << error;
    }
};

TEST_F(RigScreenshot, EnemyKindsSideBySide) {
    auto rig = RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory));
    engine::Camera& cam = Camera({0, 1.7f, 7.5f}, {0, 1.0f, 0});
    struct Kind {
        EnemyController::EnemyBehaviorType type;
        int look, hair, left, right;
    };
    // Normal thief, armoured, shooter, zombie, boxer, gem enemy.
    const Kind kinds[] = {{EnemyController::EnemyBehaviorType::Normal, 0, 1, 0, 0},
                          {EnemyController::EnemyBehaviorType::Armour, 7, 0, 0, 6},
                          {EnemyController::EnemyBehaviorType::Shooter, 10, 6, 0, 0},
                          {EnemyController::EnemyBehaviorType::Zombie, 11, 3, 0, 0},
                          {EnemyController::EnemyBehaviorType::Normal, 5, 4, 1, 1},
                          {EnemyController::EnemyBehaviorType::Normal, 12, 2, 0, 2}};
    std::vector<GameObject*> enemies;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        GameObject& e = Spawn("Enemy");
        // Centres the row on x = 0, where the camera looks: i = 0 gives -3.25 and i = 5 gives
        // 3.25. The 2.5 is half of the last index, so another kind in the table needs a new value
        // here.
        e.transform().SetPosition({(static_cast<float>(i) - 2.5f) * 1.3f, 0, 0});
        auto& k = kinds[i];
        e.GetComponent<EnemyController>()->enemyBehaviorType = k.type;
        auto& props = *e.GetComponent<PropActivator>();
        // Set before the first frame runs: a spawned enemy has its props hidden and is dressed
        // from these fields while frames tick.
        props.enemySkinType = static_cast<PropActivator::EnemyType>(k.look);
        props.enemyHair = static_cast<PropActivator::EnemyHairType>(k.hair);
        props.leftHandProp = static_cast<PropActivator::LeftHandProp>(k.left);
        props.rightHandProp = static_cast<PropActivator::RightHandProp>(k.right);
        enemies.push_back(&e);
    }
    Run(0.6f);
    // The focused enemy wears the outline.
    enemies[0]->GetComponent<EnemyController>()->ActivateEnemyOutline();
    Run(0.1f);
    Shoot("enemies.png");

    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels reports the file's own count. That is
    // why the pixel offset below multiplies by 4 and not by channels.
    unsigned char* px = stbi_load((kShots / "enemies.png").string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr);
    for (size_t i = 0; i < enemies.size(); ++i) {
        // Screen points start at the bottom left, image rows at the top.
        Vector3 chest = cam.WorldToScreenPoint(enemies[i]->transform().position() + Vector3(0, 1.2f, 0));
        // In a picture 600 high, screen y 0 becomes row 599 and screen y 300 becomes row 299.
        int x = static_cast<int>(chest.x), y = h - 1 - static_cast<int>(chest.y);
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        // Both red and blue must lie within 14 of the background to count as sky. Green is not
        // compared.
        bool sky = std::abs(p[0] - 140) < 15 && std::abs(p[2] - 242) < 15;
        EXPECT_FALSE(sky) << "nothing drawn where enemy " << i << " stands";
    }
    stbi_image_free(px);
}

// A fighting point after a few blows: three enemies lie dead where they fell, one hangs held by
// its left arm, one still stands. For looking at limbs: none passes through its own body.
TEST_F(RigScreenshot, DeadAndHeldEnemiesAtAFightingPoint) {
    Camera({0, 1.4f, 4.5f}, {0, 0.5f, 0});
    std::vector<EnemyController*> enemies;
    for (int i = 0; i < 5; ++i) {
        GameObject& e = Spawn("Enemy");
        e.transform().SetPosition({-2.8f + 1.4f * i, 0, (i % 2) * -1.0f});
        enemies.push_back(e.GetComponent<EnemyController>());
    }
    Run(0.3f);
    for (int i = 0; i < 3; ++i) enemies[i]->ragdollController->SetDead();
    // Body part 2 is the left arm. The returned transform is the handle that the loop drags, and
    // the arm follows it through physics.
    engine::Transform* handle = enemies[3]->HoldBodyPart(2);
    ASSERT_NE(handle, nullptr);
    const Vector3 start = handle->position();
    for (int f = 0; f < 240; ++f) {
        // The handle sways 0.3 to either side, one full swing taking about 209 frames (2 pi /
        // 0.03), and rises 0.004 a frame until it stops at 0.5 on frame 125. Moving it in small
        // steps before each tick lets the arm be pulled along instead of jerked.
        handle->SetPosition(start + Vector3(0.3f * std::sin(f * 0.03f), std::min(f * 0.004f, 0.5f), 0));
        runtime.Tick();
    }
    Shoot("fighting_point.png");
}

TEST_F(RigScreenshot, DollInEachSkin) {
    auto rig = RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory));
    Camera({0, 1.0f, 4.8f}, {0, 0.75f, 0});
    const size_t n = rig.dollSkins.size();
    std::vector<GameObject*> dolls;
    for (size_t i = 0; i < n; ++i) {
        GameObject& d = Spawn("Doll");
        // Centres the row for whatever number of skins the description holds: with n = 4 the dolls
        // stand at x = -1.275, -0.425, 0.425 and 1.275.
        d.transform().SetPosition({(static_cast<float>(i) - (n - 1) / 2.0f) * 0.85f, 0, 0});
        d.transform().SetLocalScale(Vector3(0.8f));
        dolls.push_back(&d);
    }
    Run(0.05f);
    // Each doll wears its own skin through the skin switch, as the shop would set it.
    for (size_t i = 0; i < n; ++i) dolls[i]->GetComponent<SkinActivator>()->ActiveSkin(static_cast<int>(i));
    Run(0.1f);
    Shoot("dolls.png");
}

TEST_F(RigScreenshot, PlayerViewWithTheDollBeforeTheEnemies) {
    GameObject& rig = Spawn("PlayerRig");
    std::vector<GameObject*> enemies;
    for (int i = 0; i < 3; ++i) {
        GameObject& e = Spawn("Enemy");
        e.transform().SetPosition({(i - 1) * 1.4f, 0, 7.0f + i});
        // An unturned enemy faces +z, away from the rig; the half turn makes it look back at the
        // player.
        e.transform().SetEulerAngles({0, 180, 0});
        e.GetComponent<PropActivator>()->enemyHair = static_cast<PropActivator::EnemyHairType>(i + 1);
        if (i == 0) {
            e.GetComponent<EnemyController>()->enemyBehaviorType = EnemyController::EnemyBehaviorType::Armour;
            e.GetComponent<PropActivator>()->enemySkinType = PropActivator::EnemyType::Amoured1BlackGold;
        }
        if (i == 2) {
            e.GetComponent<EnemyController>()->enemyBehaviorType = EnemyController::EnemyBehaviorType::Shooter;
            e.GetComponent<PropActivator>()->enemySkinType = PropActivator::EnemyType::ShooterTerrorist;
        }
        enemies.push_back(&e);
    }
    Run(0.6f);
    // A pin strike under way on the doll's head, a hand holding its left arm.
    auto* controls = rig.GetComponent<PlayerControls>();
    // FindUnder returns the first match by name, so the search is narrowed to Bones before head is
    // looked up. Both lookups are dereferenced at once: the rig must hold these names.
    engine::Transform& head = FindUnder(*FindUnder(rig, "Bones"), "head")->transform();
    // The offset is in the head's own space, so the target stays 0.13 along the head's Y axis
    // however the head is turned.
    controls->tapHandMovement->MoveTapHand(head.TransformPoint({0, 0.13f, 0}), &head, PlayerControls::TapControlType::Pin);
    controls->holdHandMovement->MoveHoldBodyPartHand(2);
    // The armoured enemy taunts with its board.
    enemies[0]->GetComponent<EnemyController>()->armourCanvas->SetActive(true);
    Run(0.5f);
    Shoot("player_view.png");

    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load((kShots / "player_view.png").string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr);
    // This test makes no camera of its own; the main one comes with PlayerRig.
    auto* cam = engine::Camera::main(runtime);
    ASSERT_NE(cam, nullptr);
    Vector3 doll = cam->WorldToScreenPoint(FindUnder(*FindUnder(rig, "Bones"), "spine_02")->transform().position());
    int x = static_cast<int>(doll.x), y = h - 1 - static_cast<int>(doll.y);
    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "the doll is out of view";
    const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
    EXPECT_FALSE(std::abs(p[0] - 140) < 15 && std::abs(p[2] - 242) < 15) << "no doll drawn in front of the camera";
    stbi_image_free(px);
}

}  // namespace
