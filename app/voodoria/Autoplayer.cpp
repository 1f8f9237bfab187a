#include "Autoplayer.h"

#include "MetaAutoplay.h"
#include "SetPieceDrag.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/flow/GameManager.h"
#include "game/player/BodyPartData.h"
#include "game/player/PlayerControls.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Frames to wait after a button press, so a screen can change before the next look.
constexpr int kAfterButton = 30;
// Frames between two attacks: quick, but the game sees every press and release.
constexpr int kAfterTap = 6;
// Attacks in a row that leave the focused enemy's health alone before another power is tried.
constexpr int kFruitlessAttacks = 6;
// Frames a fire hold may stay on the doll: long enough to burn an enemy of full health down.
constexpr int kFireFrames = 300;
// Frames between two looks at the enemy a fire hold burns.
constexpr int kBurnLook = 10;

}  // namespace

Autoplayer::Autoplayer(engine::Runtime& runtime) : System(runtime, engine::SystemOrder::PointerSource) {}

void Autoplayer::SceneUnloading(engine::Scene& scene) {
    if (colliders_.scene == &scene) colliders_.Forget();
}

void Autoplayer::BeforeUpdate() {
    if (steps_.empty()) Plan();
    bool wentDown = false, wentUp = false;
    if (!steps_.empty()) {
        const Step s = steps_.front();
        steps_.pop_front();
        wentDown = s.held && !held_;
        wentUp = !s.held && held_;
        held_ = s.held;
        position_ = s.position;
    }
    runtime().input().SetPointerEvents(held_, wentDown, wentUp, position_);
}

void Autoplayer::Plan() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || &gm->scene() != &runtime().activeScene()) return Pause(1);  // the boot scene
    const MetaAutoplay::Step meta = MetaAutoplay::Next(runtime());
    if (meta.press && TapButtonUnder(*meta.press, meta.press->name())) return;
    if (meta.wait) return Pause(10);
    if (gm->gameState != GameManager::GameState::Running) burning_ = 0;
    switch (gm->gameState) {
        case GameManager::GameState::HomeScreen:
            // A popup (a new weapon, the shop) covers the home screen: close it first.
            if (!TapButton("CloseButton") && !TapButton("PlayButton") && !TapButton("TapToPlay")) Pause(10);
            break;
        case GameManager::GameState::Running:
            if (PlayerControls* controls = PlayerControls::instance.get()) Attack(*controls);
            else Pause(10);
            break;
        case GameManager::GameState::LevelComplete:
            if (!TapButton("NextButtonLC") && !TapButton("NextButton") && !TapButton("CollectButton")) Pause(10);
            break;
        case GameManager::GameState::GameOver:
            if (!TapButton("RestartButton")) Pause(10);
            break;
    }
}

engine::GameObject* Autoplayer::FindShown(engine::GameObject& root, std::string_view name) {
    if (!root.activeSelf()) return nullptr;
    if (root.name() == name) return &root;
    for (engine::Transform* c : root.transform().children())
        if (auto* found = FindShown(c->gameObject(), name)) return found;
    return nullptr;
}

bool Autoplayer::TapButton(std::string_view name) {
    for (engine::GameObject* root : runtime().activeScene().roots())
        if (TapButtonUnder(*root, name)) return true;
    return false;
}

bool Autoplayer::TapButtonUnder(engine::GameObject& root, std::string_view name) {
    engine::GameObject* go = FindShown(root, name);
    if (!go) return false;
    auto* button = go->GetComponent<engine::Button>();
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!button || !rect || !button->IsInteractable()) return false;
    const auto corners = rect->GetWorldCorners();
    Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2}, kAfterButton);
    return true;
}

bool Autoplayer::SwitchPowerIfFruitless(PlayerControls& controls) {
    const EnemyController& enemy = *controls.enemyController;
    const int health = enemy.healthHandler ? enemy.healthHandler->currentHealth : 0;
    if (enemy.GetInstanceID() != watchedEnemy_ || health != watchedHealth_) {
        watchedEnemy_ = enemy.GetInstanceID();
        watchedHealth_ = health;
        fruitlessAttacks_ = 0;
        return false;
    }
    if (++fruitlessAttacks_ < kFruitlessAttacks) return false;
    fruitlessAttacks_ = 0;
    for (engine::GameObject* root : runtime().activeScene().roots()) {
        engine::GameObject* panel = FindShown(*root, "InLevelPowerPanel");
        if (!panel) continue;
        for (int i = 0; i < 3; ++i) {
            const int slot = nextSlot_;
            nextSlot_ = (nextSlot_ + 1) % 3;
            if (TapButtonUnder(*panel, "Slot" + std::to_string(slot))) return true;
        }
    }
    return false;
}

bool Autoplayer::DollPoint(PlayerControls& controls, int bodyPart, Vector2& out) const {
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera) return false;
    for (BodyPartData* part : controls.gameObject().GetComponentsInChildren<BodyPartData>()) {
        if (part->GetBodyPartNumber() != bodyPart) continue;
        const Vector3 screen = camera->WorldToScreenPoint(part->transform().position());
        if (screen.z <= 0) continue;  // behind the camera
        out = {screen.x, screen.y};
        return true;
    }
    return false;
}

void Autoplayer::Attack(PlayerControls& controls) {
    if (burning_) return KeepBurning(controls);
    if (!controls.playerCanControl || !controls.enemyController) return Pause(5);
    if (UseSetPiece(controls)) return;
    if (SwitchPowerIfFruitless(controls)) return;
    // Head, spine, arms and legs in turn, so every kind of reaction is seen.
    static constexpr int kParts[] = {1, 0, 2, 4, 1, 3, 5, 0};
    const int part = kParts[nextPart_++ % std::size(kParts)];
    Vector2 at;
    if (!DollPoint(controls, part, at) && !DollPoint(controls, 1, at)) return Pause(10);
    switch (controls.playerSelectedControl) {
        case PlayerControls::PlayerControlStat::Hold: {
            if (controls.holdControlType == PlayerControls::HoldControlType::Fire) {
                // Fire burns the doll part under the finger: drag just past the hold threshold
                // and keep the finger on the doll (its widest part, the spine) while it burns.
                DollPoint(controls, 1, at);
                Drag(at, at + Vector2(12, 0), 2, kBurnLook, false);
                burning_ = controls.enemyController->GetInstanceID();
                burnFrames_ = kBurnLook;
                burnAt_ = at + Vector2(12, 0);
                break;
            }
            // Grab, lift the enemy high and slam it down, a few times over.
            const float top = static_cast<float>(runtime().screen().height) - 10;
            Drag(at, at + Vector2(0, 20), 2, 0, false);
            Vector2 from = at + Vector2(0, 20);
            for (int i = 0; i < 4; ++i) {
                Drag(from, {at.x, top}, 24, 8, false);
                Drag({at.x, top}, {at.x, 10}, 2, 24, false);
                from = {at.x, 10};
            }
            steps_.push_back({false, from});
            Pause(kAfterTap);
            break;
        }
        case PlayerControls::PlayerControlStat::Swipe: {
            // From just beside the doll across the part: a press on the doll would be a tap, and
            // the stroke starts where the finger first moves.
            Vector2 centre = at;
            DollPoint(controls, 1, centre);
            const Vector2 from(centre.x - 130, at.y + 10);
            const Vector2 to(centre.x + 130, at.y - 10);
            steps_.push_back({false, from});
            Drag(from, to, 5, 0, true);  // quick: slow strokes do not count as swipes
            Pause(kAfterTap * 3);
            break;
        }
        default: Tap(at, kAfterTap); break;
    }
}

void Autoplayer::KeepBurning(PlayerControls& controls) {
    // Holding on after the enemy is ash only lets the others walk in.
    const EnemyController* enemy = controls.enemyController.get();
    const bool alive = enemy && enemy->GetInstanceID() == burning_ && !enemy->IsDead();
    if (alive && controls.playerCanControl && burnFrames_ < kFireFrames) {
        // The doll sways: the finger follows its spine, or the flames go out.
        Vector2 spine = burnAt_;
        if (DollPoint(controls, 1, spine)) spine += Vector2(12, 0);
        Drag(burnAt_, spine, 2, kBurnLook, false);
        burnAt_ = spine;
        burnFrames_ += kBurnLook;
        return;
    }
    burning_ = 0;
    Drag(burnAt_, burnAt_ - Vector2(12, 0), 2, 0, true);
    Pause(kAfterTap);
}

void Autoplayer::Tap(Vector2 at, int pauseFrames) {
    steps_.push_back({false, at});
    steps_.push_back({true, at});
    steps_.push_back({true, at});
    steps_.push_back({false, at});
    for (int i = 0; i < pauseFrames; ++i) steps_.push_back({false, at});
}

void Autoplayer::Drag(Vector2 from, Vector2 to, int frames, int holdFrames, bool release) {
    steps_.push_back({true, from});
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        steps_.push_back({true, from + (to - from) * t});
    }
    for (int i = 0; i < holdFrames; ++i) steps_.push_back({true, to});
    if (release) steps_.push_back({false, to});
}

void Autoplayer::Pause(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back({false, position_});
}

bool Autoplayer::UseSetPiece(PlayerControls& controls) {
    Vector2 way;
    int slot = 0;
    switch (SetPieceDrag(runtime(), colliders_).Look(controls, way, slot)) {
        case SetPieceDrag::Advice::Wait: Pause(10); return true;
        case SetPieceDrag::Advice::SwitchToHold:
            for (engine::GameObject* root : runtime().activeScene().roots())
                if (engine::GameObject* panel = FindShown(*root, "InLevelPowerPanel"))
                    if (TapButtonUnder(*panel, "Slot" + std::to_string(slot))) return true;
            return false;
        case SetPieceDrag::Advice::Drag: {
            // Grab the chest and carry the body over, holding it there a moment before letting go.
            Vector2 at;
            if (!DollPoint(controls, 1, at)) return false;
            Drag(at, at + way, 30, 20, true);
            Pause(kAfterTap * 2);
            return true;
        }
        case SetPieceDrag::Advice::None: break;
    }
    return false;
}
