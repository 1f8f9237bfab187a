// Pictures of the rigs under a real GL context (Xvfb): the enemy kinds side by side and the doll
// in each skin. Kept out of the repository, under build/screenshots/. They are for looking at;
// the checks only make sure each figure drew over the background where it stands.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "RigFixture.h"
#include "content/ContentMaterials.h"
#include "content/RigDescription.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PropActivator.h"

using engine::GameObject;
using engine::Vector3;

namespace {

const std::filesystem::path kShots = std::filesystem::path(VOODORIA_SOURCE_DIR) / "build" / "screenshots";

// Opens a hidden window with GL rendering and lays a floor before each test. A skip in SetUp also
// keeps the test body from running, so a machine with no display, window or GL reports a skip and
// not a failure.
class RigScreenshot : public rigtest::RigFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        engine::WindowOptions options;
        options.width = 1200;
        options.height = 600;
        options.hidden = true;
        options.vsync = false;
        if (!runtime.system<engine::Window>().Open(options)) GTEST_SKIP() << runtime.system<engine::Window>().error();
        std::string error;
        if (!runtime.system<engine::RenderSystem>().UseGl(&error)) GTEST_SKIP() << error;
        std::filesystem::create_directories(kShots);
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.SetTag("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
        // figures are placed.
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
        // The enemy test recognises empty background by this colour; change it and the pixel
        // comparison there must change too.
        c.backgroundColor = {0.55f, 0.75f, 0.95f, 1};
        return c;
    }
    // Shows child k of attachment bone entry (what the enemy dressing does).
    static void Show(PropActivator& p, int entry, int k) { p.propRefs[entry]->GetChild(k)->gameObject().SetActive(true); }
    // A failed ASSERT returns from this helper only, and the calling test carries on after it.
    void Shoot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(runtime.system<engine::RenderSystem>().Screenshot(kShots / name, &error)) << error;
    }
};

TEST_F(RigScreenshot, EnemyKindsSideBySide) {
    auto rig = RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory));
    engine::Camera& cam = Camera({0, 1.7f, 7.5f}, {0, 1.0f, 0});
    // One row for each figure. look is an index into the rig's skins; hair, left and right count
    // from 1, with 0 for none, so left 1 shows child 0 of its attachment entry.
    struct Kind {
        EnemyController::EnemyBehaviorType type;
        int look, hair, left, right;
    };
    // Normal thief, armoured, shooter, zombie, boxer, gem enemy.
    const Kind kinds[] = {{EnemyController::EnemyBehaviorType::Normal, 0, 1, 0, 0},
                          {EnemyController::EnemyBehaviorType::Armour, 7, 7, 0, 6},
                          {EnemyController::EnemyBehaviorType::Shooter, 10, 6, 0, 0},
                          {EnemyController::EnemyBehaviorType::Zombie, 11, 3, 0, 0},
                          {EnemyController::EnemyBehaviorType::Normal, 5, 4, 1, 1},
                          {EnemyController::EnemyBehaviorType::Normal, 12, 2, 0, 2}};
    std::vector<GameObject*> enemies;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        GameObject& e = Spawn("Enemy");
        // Spreads the six figures evenly about x = 0, 1.3 apart: index 0 stands at -3.25 and index
        // 5 at 3.25.
        e.transform().SetPosition({(static_cast<float>(i) - 2.5f) * 1.3f, 0, 0});
        auto& k = kinds[i];
        e.GetComponent<EnemyController>()->enemyBehaviorType = k.type;
        auto& props = *e.GetComponent<PropActivator>();
        auto* skin = e.GetComponent<EnemyController>()->skinMeshRenderer.get();
        // The order is that of the mesh's material slots: clothes look, skin, shoes. Look 11, the
        // zombie's, also swaps the skin material.
        std::vector<engine::MaterialRef> slots = {ContentMaterials::EnemyLook(rig.skins[k.look].name),
                                                  k.look == 11 ? ContentMaterials::kZombieSkin : ContentMaterials::kSkin,
                                                  ContentMaterials::kShoes};
        skin->SetSharedMaterials(slots);
        // The armoured look is made of seven separate pieces, each the first child of its
        // attachment entry.
        if (k.look == 7)
            for (int entry : {1, 3, 6, 9, 10, 12, 13}) Show(props, entry, 0);
        if (k.look == 10) Show(props, 1, 2);
        // Hair 7 breaks the count-from-1 rule and shows child 7, not child 6; hair 4, for example,
        // shows child 3.
        if (k.hair == 7) Show(props, 8, 7);
        else if (k.hair) Show(props, 8, k.hair - 1);
        if (k.left) Show(props, 4, k.left - 1);
        if (k.right) Show(props, 7, k.right - 1);
        enemies.push_back(&e);
    }
    Run(0.6f);
    // The focused enemy wears the outline.
    enemies[0]->GetComponent<EnemyController>()->ActivateEnemyOutline();
    // Frames have to pass after the outline is switched on, so that the picture is taken of the
    // updated figure.
    Run(0.1f);
    Shoot("enemies.png");

    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives four bytes a pixel whatever the file holds, which the offset
    // below relies on; channels receives the file's own count.
    unsigned char* px = stbi_load((kShots / "enemies.png").string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr);
    for (size_t i = 0; i < enemies.size(); ++i) {
        // Screen points start at the bottom left, image rows at the top.
        Vector3 chest = cam.WorldToScreenPoint(enemies[i]->transform().position() + Vector3(0, 1.2f, 0));
        // With h = 600, a screen height of 400 becomes image row 199.
        int x = static_cast<int>(chest.x), y = h - 1 - static_cast<int>(chest.y);
        // Must hold before the pixel is read, since the offset is worked out from x and y with no
        // other bound.
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        // The camera's background is 0.55 red and 0.95 blue, which is about 140 and 242 out of
        // 255. Both have to be within 15 for the pixel to count as background; green is not looked
        // at.
        bool sky = std::abs(p[0] - 140) < 15 && std::abs(p[2] - 242) < 15;
        EXPECT_FALSE(sky) << "nothing drawn where enemy " << i << " stands";
    }
    // The buffer belongs to stb_image and is released through its own call, after the last pixel
    // read.
    stbi_image_free(px);
}

TEST_F(RigScreenshot, DollInEachSkin) {
    auto rig = RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory));
    Camera({0, 1.1f, 9.5f}, {0, 0.9f, 0});
    const size_t n = rig.dollSkins.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject& d = Spawn("Doll");
        // Centres the row on x = 0 for odd and even counts. Three dolls stand at -0.85, 0 and
        // 0.85; dividing by 2.0f keeps the half step that four dolls need.
        d.transform().SetPosition({(static_cast<float>(i) - (n - 1) / 2.0f) * 0.85f, 0, 0});
        d.transform().SetLocalScale(Vector3(0.8f));
        auto* mesh = d.GetComponentInChildren<engine::SkinnedMeshRenderer>();
        // Slot 0 is the body and slot 1 the head, both looked up by the skin's name.
        mesh->SetSharedMaterials(std::vector<engine::MaterialRef>{ContentMaterials::DollBody(rig.dollSkins[i].name),
                                                                  ContentMaterials::DollHead(rig.dollSkins[i].name)});
        // A prop's object is named after its skin and itself, joined by an underscore, and has to
        // exist under the doll by that name because the result is used directly.
        for (const auto& prop : rig.dollSkins[i].props)
            FindUnder(d, rig.dollSkins[i].name + "_" + prop)->SetActive(true);
    }
    Run(0.1f);
    // No pixels are read back here; the test asks only that the picture could be taken.
    Shoot("dolls.png");
}

}  // namespace
