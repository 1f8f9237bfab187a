// What the ground, crates, side limits, water and a TNT charge do to a real enemy rig.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/enemies/BoxCollision.h"
#include "game/enemies/ExplosionCollision.h"
#include "game/modules/FixedAnimationModuleCollision.h"
#include "game/modules/MonsterModuleHandler.h"
#include "game/modules/SharkModuleCollision.h"
#include "game/modules/SharkMovement.h"
#include "tests/support/ContactLevel.h"

using namespace contacttest;
using engine::GameObject;
using engine::Vector3;

namespace {

// Sends every bone of an enemy along a velocity in the next physics steps, after the ragdoll's
// own drive has had its say, so even a standing ragdoll meets the ground at that speed.
class BonePusher : public engine::Component {
    COMPONENT(BonePusher)
public:
    std::vector<engine::Rigidbody*> bodies;
    Vector3 velocity{0.0f};
    int steps = 1;
    void FixedUpdate() override {
        if (steps-- <= 0) return;
        for (auto* b : bodies) b->SetVelocity(velocity);
    }
};

// Counts enemy bones that touched the object it sits on.
class ContactProbe : public engine::Component, public engine::CollisionListener {
    COMPONENT(ContactProbe)
public:
    int enemyContacts = 0;
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject && c.gameObject->CompareTag("Enemy")) ++enemyContacts;
    }
};

// An enemy lying flat (face down) a few centimetres over the ground, all bones at one height.
Enemy LyingEnemy(ContactLevel& level, float gap = 0.22f) {
    Enemy e = level.Spawn({0, 0, 0});
    e.root().transform().SetEulerAngles({90, 0, 0});
    float lowest = 1e9f;
    for (auto& b : e.bones()) lowest = std::min(lowest, b->position().y);
    e.root().transform().SetPosition({0, gap - lowest, 0});
    return e;
}

BonePusher& PushBones(ContactLevel& level, const Enemy& e, const Vector3& v) {
    auto& pusher = level.scene.CreateGameObject("Pusher").AddComponent<BonePusher>();
    for (auto& b : e.bones())
        if (auto* rb = b->gameObject().GetComponent<engine::Rigidbody>()) pusher.bodies.push_back(rb);
    pusher.velocity = v;
    return pusher;
}

}  // namespace

TEST(EnemyBodyCollision, OnlyALimpBodyLandingHardTakesDamageAndShowsTheHit) {
    struct Case {
        const char* what;
        bool limp;
        float speed;
        bool gem;
        bool hurt;  // 10 per hard-landing bone, with a hit effect each
        bool dust;  // soft dust and thud
    };
    const Case cases[] = {
        {"limp at 6", true, 6, false, true, true},
        {"limp at 3", true, 3, false, false, true},
        {"standing at 6", false, 6, false, false, false},
        {"gem enemy at 6", true, 6, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactLevel level;
        auto& probe = level.scene.Find("Ground")->AddComponent<ContactProbe>();
        Enemy e = LyingEnemy(level);
        e.health->startHealth = 1000;  // so every hit shows, however many bones land hard
        if (c.gem) e.props->enemySkinType = PropActivator::EnemyType::gemEnemy;
        level.Begin();
        if (c.limp) e.controller->MakeEnemyRagdoll();
        PushBones(level, e, {0, -c.speed, 0});
        level.RunFor(0.3);

        ASSERT_GT(probe.enemyContacts, 0);
        int lost = e.health->startHealth - e.health->currentHealth;
        int hits = level.Spawned(c.gem ? "GemHit" : "GroundHit");
        if (c.hurt) {
            EXPECT_GT(hits, 0);
            EXPECT_EQ(lost, 10 * hits);  // one 10-point hit per hit effect
            EXPECT_EQ(level.Played("groundTouch"), hits);
            EXPECT_EQ(level.haptics(engine::Haptics::Strength::Light), hits);
        } else {
            EXPECT_EQ(lost, 0);
            EXPECT_EQ(hits, 0);
            EXPECT_EQ(level.Played("groundTouch"), 0);
        }
        if (c.gem) {
            EXPECT_EQ(level.Spawned("GroundHit"), 0);
            EXPECT_GE(level.ui->bonusLevelGemCount, 5 * hits);  // 5 to 9 gems per landing
            EXPECT_LE(level.ui->bonusLevelGemCount, 9 * hits);
        }
        EXPECT_EQ(level.Spawned("SoftDust") > 0, c.dust);
        EXPECT_EQ(level.Played("enemy/thudSound") > 0, c.dust);
        EXPECT_FALSE(e.controller->IsDead());
    }
}

TEST(EnemyBodyCollision, ALimpBodyLandingHardOnACrateBurstsItIntoItsPieces) {
    ContactLevel level;
    GameObject& holder = level.scene.CreateGameObject("Props");
    GameObject& crate = level.scene.CreateGameObject("Crate", &holder.transform());
    crate.SetTag("Crate");
    crate.transform().SetPosition({0, 0.25f, 0.6f});
    crate.AddComponent<engine::BoxCollider>().SetSize({2, 0.5f, 2});
    auto& box = crate.AddComponent<BoxCollision>();
    GameObject& pieces = level.scene.CreateGameObject("Pieces", &crate.transform());
    pieces.SetActive(false);
    box.pieceParent = &pieces;
    for (float x : {-0.6f, 0.6f})
        for (float z : {-0.6f, 0.6f}) {
            GameObject& piece = level.scene.CreateGameObject("Piece", &pieces.transform());
            piece.transform().SetLocalPosition({x, 0, z});
            piece.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
            box.piecesRigidbodies.emplace_back(&piece.AddComponent<engine::Rigidbody>());
        }
    Enemy e = LyingEnemy(level, 0.72f);  // just over the crate's top
    level.Begin();
    e.controller->MakeEnemyRagdoll();
    PushBones(level, e, {0, -6, 0});

    int steps = 0;
    while (crate.activeSelf() && steps++ < 60) level.runtime.Tick();
    ASSERT_FALSE(crate.activeSelf());
    EXPECT_LT(e.health->currentHealth, 100);

    // The pieces are out, beside the crate, and fly away from where the body landed.
    EXPECT_TRUE(pieces.activeInHierarchy());
    EXPECT_EQ(pieces.transform().parent(), &holder.transform());
    level.RunFor(0.03);
    EXPECT_EQ(crate.GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(crate.GetComponent<engine::Rigidbody>(), nullptr);
    Vector3 centre = crate.transform().position();
    for (auto& piece : box.piecesRigidbodies) {
        Vector3 out = piece->position() - centre;
        Vector3 v = piece->velocity();
        EXPECT_GT(out.x * v.x + out.z * v.z, 0.0f);
    }
}

TEST(EnemyBodyCollision, SideLimitsAndWaterKillWithoutSlowMotion) {
    struct Case {
        const char* tag;
        bool sharkTarget;
        bool staysVisible;
        int splashes;
    };
    const Case cases[] = {
        {"SideLimits", false, true, 0},
        {"Water", false, false, 0},
        {"Water", true, true, 1},  // only the pelvis splashes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.sharkTarget ? " shark" : ""));
        ContactLevel level;
        Enemy e = level.Spawn({0, 0, 0});
        e.controller->sharkTargetedThisEnemy = c.sharkTarget;
        level.Begin();
        e.controller->MakeEnemyRagdoll();
        level.Volume(c.tag, {0, 1, 0}, {2, 3, 2});
        level.RunFor(0.05);

        EXPECT_TRUE(e.controller->IsDead());
        EXPECT_EQ(e.health->currentHealth, 0);
        EXPECT_FALSE(level.slowMotion->slowMotionRunning);
        EXPECT_EQ(level.Played("waterSplash"), c.splashes);
        EXPECT_EQ(e.root().activeSelf(), c.staysVisible);
        if (!c.staysVisible) continue;
        // The whole-body death: limp, and gone 15 s later.
        EXPECT_EQ(e.ragdoll->state(), engine::RagdollController::State::Dead);
        level.RunFor(14.5);
        EXPECT_TRUE(e.root().activeSelf());
        level.RunFor(1.0);
        EXPECT_FALSE(e.root().activeSelf());
    }
}

TEST(EnemyBodyCollision, TntBlastKillsEveryEnemyWhosePelvisIsInReachOnceAndThrowsIt) {
    ContactLevel level;
    // Below the blast stands one enemy whose head is in reach but whose pelvis is not.
    Enemy below = level.Spawn({0, 0, 0});
    Vector3 centre = below.bone("head").position() + Vector3(0, 1.7f, 0);
    std::vector<Enemy> near;
    for (Vector3 offset : {Vector3(-1.2f, 0, 0), Vector3(1.2f, 0, 0), Vector3(0, 0, 1.2f)}) {
        Enemy e = level.Spawn({0, 0, 0});
        Vector3 pelvis = e.bone("pelvis").position();
        e.root().transform().SetPosition(centre + offset - pelvis);
        near.push_back(e);
    }
    level.Begin();

    auto inReach = level.runtime.system<engine::PhysicsWorld>().OverlapSphere(centre, 2);
    bool belowTouched = std::any_of(inReach.begin(), inReach.end(), [&](engine::Collider* c) {
        return c->transform().IsChildOf(below.root().transform());
    });
    ASSERT_TRUE(belowTouched);

    // The charge's trigger is touched by the first enemy's pelvis.
    GameObject& tnt = level.Volume("FixedAnimationModules", centre, {0.4f, 0.4f, 0.4f});
    tnt.GetComponent<engine::BoxCollider>()->SetCenter({-1.2f, 0, 0});
    tnt.AddComponent<FixedAnimationModuleCollision>().moduleType = FixedAnimationModuleCollision::ModuleType::TNT;
    auto& blast = tnt.AddComponent<ExplosionCollision>();
    blast.SetEnabled(false);
    engine::Ref<GameObject> tntRef = &tnt;
    for (int frame = 0; tntRef && frame < 30; ++frame) level.runtime.Tick();
    level.RunFor(0.03);  // the throw lands in the next physics step

    EXPECT_FALSE(tntRef);  // removed after blasting
    EXPECT_EQ(level.Played("tntExplosion"), 1);
    EXPECT_EQ(level.Spawned("TNTExplosion"), 1);
    EXPECT_TRUE(level.slowMotion->slowMotionRunning);
    for (const Enemy& e : near) {
        EXPECT_TRUE(e.controller->IsDead());
        EXPECT_EQ(e.health->currentHealth, 0);
        EXPECT_TRUE(e.root().activeSelf());  // a limp whole-body death
        // Thrown up by the blast, where the limp body would otherwise start to fall.
        auto* pelvis = e.bone("pelvis").gameObject().GetComponent<engine::Rigidbody>();
        EXPECT_GT(pelvis->velocity().y, 0.5f);
    }
    EXPECT_FALSE(below.controller->IsDead());
    EXPECT_EQ(below.health->currentHealth, 100);
}

TEST(EnemyBodyCollision, APlantsReachTellsThePlantAboveIt) {
    // Toilet and machine hand-overs are tried on their prefabs (CrushingModulesTest).
    ContactLevel level;
    Enemy e = level.Spawn({0, 0, 0});
    level.Begin();
    GameObject& plant = level.scene.CreateGameObject("Plant");
    auto& eater = plant.AddComponent<MonsterModuleHandler>();
    GameObject& volume = level.Volume("FixedAnimationModules", {0, 1, 0}, {2, 3, 2});
    volume.transform().SetParent(&plant.transform(), true);
    volume.AddComponent<FixedAnimationModuleCollision>().moduleType = FixedAnimationModuleCollision::ModuleType::MonsterPlant;
    level.RunFor(0.05);
    EXPECT_TRUE(e.root().activeSelf());
    EXPECT_TRUE(eater.plantIsEating);
}

TEST(EnemyBodyCollision, SharkPoolIsSetOnTheEnemysPelvis) {
    ContactLevel level;
    Enemy first = level.Spawn({0, 0, 0});
    level.Begin();
    auto& shark = level.scene.CreateGameObject("Shark").AddComponent<SharkMovement>();
    GameObject& pool = level.Volume("SharkModule", {0, 1, 0}, {2, 3, 2});
    pool.AddComponent<SharkModuleCollision>().sharkMovement = &shark;
    level.RunFor(0.05);
    EXPECT_TRUE(shark.isModlueActivated);
    EXPECT_EQ(shark.enemyTarget.get(), &first.bone("pelvis"));
    EXPECT_TRUE(first.controller->sharkTargetedThisEnemy);  // the bite itself: SetPieceModulesTest
}
