/*
 * The constructor builds the complete level and wires the controls to the hand rigs, after which a
 * test adds enemies, calls Begin and drives the finger. All finger helpers end in the two-argument
 * Frame, which remembers the pixel and the pressed state, hands them to the input and runs one
 * tick. Waiting helpers repeat that remembered state, so a finger stays down until Release. The
 * public pointers refer to objects in the runtime's scene and are valid while the PlayerLevel
 * lives.
 */
#pragma once
// A small headless level for the player tests: a main camera at the origin looking down +Z, a
// doll of six body-part boxes two units in front of it, the swipe panel and the fire surface just
// before the doll, the three hand rigs, and enemies built in code under one wave point. The
// finger is fed to the engine's Input every frame, in screen pixels or at a world point.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/flow/GameManager.h"
#include "game/player/BodyPartData.h"
#include "game/player/HoldHandMovement.h"
#include "game/player/PinRefs.h"
#include "game/player/PlayerControls.h"
#include "game/player/SwipeCollision.h"
#include "game/player/SwipeHandMovement.h"
#include "game/player/TapHandMovement.h"
#include "game/presentation/UIManager.h"

namespace playertest {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Control = PlayerControls::PlayerControlStat;
using Tap = PlayerControls::TapControlType;
using Hold = PlayerControls::HoldControlType;
using Swipe = PlayerControls::SwipeControlType;
using Part = BodyPartData::BodyPartName;
using MovingStat = SwipeHandMovement::MovingStat;

// These are layer numbers, while the controls expect bit masks: layer 10 becomes 1 << 10 = 1024.
// Three separate layers let a ray ask for the doll, the panel or the fire surface alone.
constexpr int kDollLayer = 10;
constexpr int kSwipePanelLayer = 11;
constexpr int kFireSurfaceLayer = 12;
// The other depths are derived from this one: the swipe panel stands at 1.8 and the fire surface
// at 1.9.
constexpr float kDollDepth = 2;

// Gives every process and test a data folder of its own, so saved preferences of one test cannot
// change another.
inline engine::RuntimeOptions HeadlessOptions() {
    engine::RuntimeOptions o;
    o.headless = true;
    // The framework reports a current test just while one is running, so a PlayerLevel has to be
    // created inside a test body and not as a global.
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               ("voodoria-player-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) + "-" +
                info->name());
    // Some tests build several levels in a loop and get the same folder name each time. Emptying
    // it first keeps the saves of one pass, such as the tutorial progress, out of the next.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.dataDirectory = dir;
    return o;
}

// Where each body part of the doll sits in the doll's plane (x, y).
inline Vector2 PartCentre(Part part) {
    // The centres are 0.5 to 0.6 apart along a row or column from the spine, wider than the 0.3
    // boxes, so a path between neighbours crosses a gap. Several tests rely on these numbers for
    // the order in which a stroke meets the parts.
    switch (part) {
        case Part::Head: return {0, 0.6f};
        case Part::Spine: return {0, 0};
        case Part::LeftArm: return {-0.5f, 0};
        case Part::RightArm: return {0.5f, 0};
        case Part::LeftLeg: return {-0.2f, -0.6f};
        case Part::RightLeg: return {0.2f, -0.6f};
    }
    // Reached just for a value outside the enum; it falls back to the spine's place.
    return {0, 0};
}

// A bundle of plain pointers into the scene. Copying it copies no enemy, and it must not be used
// after its level is gone.
struct TestEnemy {
    EnemyController* enemy = nullptr;
    std::vector<Transform*> holdPoints;  // by body part, hidden until grabbed
    std::vector<Transform*> pins;        // by body part: the parent of its hidden pins

    // Reads the live value, so a test can keep one TestEnemy and ask again after a strike.
    int health() const { return health_->currentHealth; }
    // Pins shown on one body part.
    int PinsShown(int part) const {
        // A hidden pin adds 0 and a shown one 1, since the flag is added as a number.
        int n = 0;
        for (Transform* p : pins[part]->children()) n += p->gameObject().activeSelf();
        return n;
    }
    HealthBarHandler* health_ = nullptr;
};

// Owns the runtime and keeps direct pointers to the objects that tests inspect, so they need no
// lookup by name.
class PlayerLevel {
public:
    PlayerLevel() : runtime(HeadlessOptions()), scene(runtime.activeScene()) {
        // Keeps the engine's log out of the test output.
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();

        GameObject& managers = scene.CreateGameObject("Managers");
        game = &managers.AddComponent<GameManager>();
        ui = &managers.AddComponent<UIManager>();

        GameObject& rig = scene.CreateGameObject("PlayerRig");
        controls = &rig.AddComponent<PlayerControls>();
        // The controls take masks, hence the shifts. A layer number passed directly would select
        // other layers.
        controls->dollLayer = 1 << kDollLayer;
        controls->swipePanelLayer = 1 << kSwipePanelLayer;
        controls->fireHoldControlLayer = 1 << kFireSurfaceLayer;
        controls->dummyCameraTrans = &scene.CreateGameObject("LookPointer", &rig.transform()).transform();

        // The hand builders store their rigs in the controls, so this has to come after the
        // controls were created above.
        BuildDoll();
        Surface("SwipePanel", kDollDepth - 0.2f, kSwipePanelLayer);
        Surface("FireSurface", kDollDepth - 0.1f, kFireSurfaceLayer);
        BuildTapHands(rig);
        BuildHoldHands(rig);
        BuildSwipeHand(rig);

        GameObject& waves = scene.CreateGameObject("Waves");
        wave = &waves.AddComponent<EnemyWaveController>();
        // AddEnemy hangs its enemies under this point, and their order there decides who is
        // focused first.
        point = &scene.CreateGameObject("Point0", &waves.transform()).transform();
    }

    // Call this before Begin if the enemy is to take part in the first frames and the first choice
    // of focus. The child count supplies the number in the name.
    TestEnemy AddEnemy(Vector3 position) {
        TestEnemy t;
        GameObject& root = scene.CreateGameObject("Enemy" + std::to_string(point->childCount()), point);
        root.transform().SetPosition(position);
        t.enemy = &root.AddComponent<EnemyController>();
        t.health_ = &root.AddComponent<HealthBarHandler>();
        t.enemy->healthHandler = t.health_;
        t.enemy->lookAtTrans = &scene.CreateGameObject("LookAt", &root.transform()).transform();
        t.enemy->lookAtTrans->SetLocalPosition({0, 1.5f, 0});
        // One pass per body part appends to all lists together, so the same index means the same
        // part in the enemy and in the returned TestEnemy.
        for (int part = 0; part < 6; ++part) {
            GameObject& handle = scene.CreateGameObject("Hold" + std::to_string(part), &root.transform());
            // The handles sit 0.2 apart, from 0 for the head to 1.0 for the right leg, so no two
            // of them share a position.
            handle.transform().SetLocalPosition({0, 0.2f * part, 0});
            handle.SetActive(false);
            t.enemy->holdPoints.emplace_back(&handle.transform());
            // One transform serves as both the handle and the ragdoll part.
            t.enemy->ragollBodyPartForHold.emplace_back(&handle.transform());
            // An empty entry that keeps this list as long as the others, so an index by body part
            // stays in range.
            t.enemy->partCollidersForHoldControl.emplace_back();
            t.holdPoints.push_back(&handle.transform());

            GameObject& limb = scene.CreateGameObject("Pins" + std::to_string(part), &root.transform());
            auto& refs = limb.AddComponent<PinRefs>();
            // Three hidden pins per part allow three visible hits before the supply runs out.
            for (int pin = 0; pin < 3; ++pin) {
                GameObject& p = scene.CreateGameObject("Pin", &limb.transform());
                p.SetActive(false);
                refs.pins.emplace_back(&p);
            }
            t.enemy->pinRefs.emplace_back(&refs);
            t.pins.push_back(&limb.transform());
        }
        return t;
    }

    // Runs every first frame, starts the run and focuses the first enemy.
    void Begin() {
        runtime.Tick();
        // Input outside a running game is ignored, so the state must be set before a test touches
        // the screen.
        game->gameState = GameManager::GameState::Running;
        controls->SetEnemyReference();
        // One frame with the focus in place lets the controls react to the change before the first
        // touch arrives.
        Frame();
    }

    // Selects a power as the game manager does: one power field per control type.
    void Select(Tap tap) {
        // The hold and swipe types are cleared, so a power chosen earlier in the same test cannot
        // answer the next touch.
        controls->playerSelectedControl = Control::Tap;
        controls->tapControlType = tap;
        controls->holdControlType = Hold::None;
        controls->swipeControlType = Swipe::None;
    }
    void Select(Hold hold) {
        controls->playerSelectedControl = Control::Hold;
        controls->holdControlType = hold;
        controls->swipeControlType = Swipe::None;
    }
    void Select(Swipe swipe) {
        controls->playerSelectedControl = Control::Swipe;
        controls->holdControlType = Hold::None;
        controls->swipeControlType = swipe;
    }

    // The pixel under a world point.
    Vector2 Pixel(Vector3 world) const {
        // The depth is dropped because a finger has none. The controls find it again by casting a
        // ray through the pixel.
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector2 Pixel(Part part) const {
        // The aim is the part's centre at depth 2, but the ray enters the box at 1.85. For the
        // left arm that is x = -0.5 x 1.85 / 2 = -0.46, still inside its box.
        Vector2 c = PartCentre(part);
        return Pixel({c.x, c.y, kDollDepth});
    }
    // The pixel over a point of the swipe panel.
    Vector2 PanelPixel(float x, float y) const { return Pixel({x, y, kDollDepth - 0.2f}); }

    // One frame with the finger held (or not) at a pixel.
    void Frame(bool held, Vector2 pixel) {
        // Kept for the parameterless Frame, which continues with the same finger.
        finger_ = pixel;
        held_ = held;
        // The pointer must be set before the tick, or the frame would still see the finger of the
        // previous one.
        runtime.input().SetPointer(held, pixel);
        runtime.Tick();
    }
    void Frame() { Frame(held_, finger_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Press and Move do the same. A touch counts as new because the finger was up in the frame
    // before, so Press after Move merely continues the touch.
    void Press(Vector2 pixel) { Frame(true, pixel); }
    void Move(Vector2 pixel) { Frame(true, pixel); }
    // Uses the last pixel, so lifting the finger adds no movement of its own.
    void Release() { Frame(false, finger_); }
    void TapAt(Vector2 pixel) {
        Press(pixel);
        Release();
    }
    // Press, then drag by `pixels` to the right in steps of 4, still held.
    void PressAndDrag(Vector2 pixel, float pixels) {
        Press(pixel);
        // Steps that do not fit are left out: 12 pixels give moves to 4, 8 and 12, while 10 would
        // end at 8 and anything below 4 gives no move.
        for (float d = 4; d <= pixels; d += 4) Move({pixel.x + d, pixel.y});
    }

    void RunFor(double seconds) {
        // The end time is fixed before the first frame. The loop stops a billionth of a second
        // early, so rounding in the summed frame times does not cost an extra frame.
        double end = runtime.time().time() + seconds;
        while (runtime.time().time() < end - 1e-9) Frame();
    }
    template <class F>
    bool RunUntil(F&& done, double limit) {
        // The condition is checked before the first frame, so nothing runs if it is already true.
        // It is asked once more at the end, so it should have no side effects, and false means
        // that the limit ran out.
        double start = runtime.time().time();
        while (!done() && runtime.time().time() - start < limit) Frame();
        return done();
    }

    // The count covers the whole life of the level and is not reset, so a second strike is
    // expected to read 2.
    int pulses() { return runtime.system<engine::Haptics>().Count(engine::Haptics::Strength::Medium); }
    bool anyHoldHandShown() const {
        // An empty entry in the list counts as not shown.
        for (auto& h : hold->holdBoneControlHands)
            if (h && h->gameObject().activeSelf()) return true;
        return false;
    }

    // Must stay above the scene, because members are initialised in this order and the reference
    // is taken from the runtime.
    engine::Runtime runtime;
    engine::Scene& scene;
    engine::Camera* camera = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    PlayerControls* controls = nullptr;
    EnemyWaveController* wave = nullptr;
    Transform* point = nullptr;
    // Indexed by body part number, like the lists in TestEnemy.
    std::array<Transform*, 6> dollParts{};
    TapHandMovement* tap = nullptr;
    std::array<GameObject*, 3> tapHands{};
    GameObject* heldPin = nullptr;
    HoldHandMovement* hold = nullptr;
    SwipeHandMovement* swipe = nullptr;
    // The recorder that sits on the hand and notes the crossed parts; the array below holds the
    // two weapon objects themselves.
    SwipeCollision* weapon = nullptr;
    std::array<GameObject*, 2> weapons{};

private:
    void BuildDoll() {
        GameObject& doll = scene.CreateGameObject("Doll");
        doll.transform().SetPosition({0, 0, kDollDepth});
        for (int i = 0; i < 6; ++i) {
            // The loop index is the part's number, so part 2 is the left arm here, in the enemies'
            // lists and in the hold hands.
            Part part = static_cast<Part>(i);
            GameObject& go = scene.CreateGameObject("Part" + std::to_string(i), &doll.transform());
            go.SetLayer(kDollLayer);
            go.SetTag("VDDoll");
            Vector2 c = PartCentre(part);
            go.transform().SetLocalPosition({c.x, c.y, 0});
            // A box of 0.3 around the left arm's centre covers x from -0.65 to -0.35 and leaves
            // 0.2 free before the spine begins.
            go.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
            go.AddComponent<BodyPartData>().bodyPartName = part;
            dollParts[i] = &go.transform();
        }
    }

    void Surface(const std::string& name, float depth, int layer) {
        GameObject& go = scene.CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition({0, 0, depth});
        auto& box = go.AddComponent<engine::BoxCollider>();
        // At 6 by 6 units the surface reaches far beyond the doll, so touches beside it still hit.
        // Half the thickness puts the near face at 1.795 for the panel and 1.895 for the fire
        // surface.
        box.SetSize({6, 6, 0.01f});
        box.SetIsTrigger(true);
    }

    void BuildTapHands(GameObject& rig) {
        GameObject& go = scene.CreateGameObject("TapHands", &rig.transform());
        tap = &go.AddComponent<TapHandMovement>();
        const char* names[] = {"PinHand", "KnuckleHand", "ScissorHand"};
        // The hands are added in the order pin, knuckle, scissor, because the tap power's value
        // picks the hand by index.
        for (int i = 0; i < 3; ++i) {
            tapHands[i] = &scene.CreateGameObject(names[i], &go.transform());
            tap->tapControlHands.emplace_back(&tapHands[i]->transform());
        }
        tap->tapPosTransform = &scene.CreateGameObject("TapTarget", &go.transform()).transform();
        heldPin = &scene.CreateGameObject("HeldPin", &tapHands[0]->transform());
        // The pin in the hand starts hidden and is a separate object from the pins that end up in
        // the doll.
        heldPin->SetActive(false);
        auto& clips = heldPin->AddComponent<engine::Animation>();
        clips.clips = {"PinInJelly", "PinScaleOut"};
        // The clips must wait until the rig asks for them, since tests read a playing clip as the
        // sign of a step.
        clips.playAutomatically = false;
        tap->pinObject = heldPin;
        controls->tapHandMovement = tap;
    }

    void BuildHoldHands(GameObject& rig) {
        GameObject& go = scene.CreateGameObject("HoldHands", &rig.transform());
        hold = &go.AddComponent<HoldHandMovement>();
        // Hands 0 to 5 belong to the body parts by number, 6 is the one for the neck and 7 the one
        // for fire.
        for (int h = 0; h < 8; ++h) {
            GameObject& hand = scene.CreateGameObject("HoldHand" + std::to_string(h), &go.transform());
            hand.transform().SetLocalPosition({0, -0.5f, 1});
            hand.AddComponent<engine::Animation>().playAutomatically = false;
            hold->holdBoneControlHands.emplace_back(&hand.transform());
        }
        // There is one target fewer than there are hands, because the fire hand follows the finger
        // and needs no fixed goal.
        for (int t = 0; t < 7; ++t) {
            // Target 6, used for the choke, shares the head's place; the others lie at the part
            // with their own number.
            Vector2 c = PartCentre(static_cast<Part>(t == 6 ? 0 : t));
            GameObject& target = scene.CreateGameObject("HoldTarget" + std::to_string(t));
            // The targets stand 0.2 in front of the doll's plane, so a hand that has arrived is
            // just before the part it grabs.
            target.transform().SetPosition({c.x, c.y, kDollDepth - 0.2f});
            hold->handTargetPoint.emplace_back(&target.transform());
            hold->holdAnimNames.push_back(t == 6 ? "HoldChoke" : "HoldGrab");
        }
        controls->holdHandMovement = hold;
    }

    void BuildSwipeHand(GameObject& rig) {
        // The stroke plane (local z = 0) is the doll's plane.
        GameObject& frame = scene.CreateGameObject("SwipeHand", &rig.transform());
        // With the frame at the doll's depth, a point on the swipe panel has a local z of about
        // -0.2, and a stroke at local z = 0 goes through the middle of the boxes.
        frame.transform().SetPosition({0, 0, kDollDepth});
        swipe = &frame.AddComponent<SwipeHandMovement>();
        GameObject& hand = scene.CreateGameObject("Hand", &frame.transform());
        // The resting place, low on the left and half a unit towards the camera. The hand has to
        // be back here after a stroke.
        hand.transform().SetLocalPosition({-1.5f, -1, -0.5f});
        swipe->hand = &hand.transform();
        swipe->startPoint = &scene.CreateGameObject("Start", &frame.transform()).transform();
        swipe->endPoint = &scene.CreateGameObject("End", &frame.transform()).transform();
        swipe->hammerTrail = &scene.CreateGameObject("Trail", &frame.transform()).transform();
        swipe->knifeParticle = &scene.CreateGameObject("KnifeEffect", &frame.transform()).transform();
        swipe->hammerTrail->gameObject().SetActive(false);
        swipe->knifeParticle->gameObject().SetActive(false);
        const char* names[] = {"Knife", "Hammer"};
        // The knife comes first and the hammer second, and tests read the weapons by these
        // indices.
        for (int w = 0; w < 2; ++w) {
            GameObject& go = scene.CreateGameObject(names[w], &hand.transform());
            // This layer is in none of the three masks, so a weapon in front of the finger does
            // not block a ray.
            go.SetLayer(2);
            auto& box = go.AddComponent<engine::BoxCollider>();
            // The depth of 0.4 lets the weapon reach 0.2 to either side of its centre, which makes
            // it overlap the boxes even if it is slightly off the plane.
            box.SetSize({0.1f, 0.1f, 0.4f});
            box.SetIsTrigger(true);
            go.SetActive(false);
            weapons[w] = &go;
            swipe->swipeWeaponList.emplace_back(&go);
        }
        // The weapons' triggers belong to the hand's body, so one recorder on the hand hears both.
        hand.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        weapon = &hand.AddComponent<SwipeCollision>();
        swipe->swipeCollision = weapon;
        controls->swipeHandRef = swipe;
    }

    // The finger starts lifted, so the frames run by Begin and by waits before the first press
    // contain no touch.
    Vector2 finger_{0, 0};
    bool held_ = false;
};

}  // namespace playertest
