/*
 * Finds dead bodies near the main camera once a frame, dims their renderers and switches them off.
 * LateUpdate first gathers candidates, whole enemies by their puppet bones and cut bodies by the
 * bones of each half, and then ages the list of running fades. That list is the only state kept
 * between frames.
 */
#include "game/enemies/DeadBodyFader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"

// One bone strictly inside the reach is enough. Empty references are skipped, and an empty list is
// never near.
bool DeadBodyFader::Near(const std::vector<engine::Ref<engine::Rigidbody>>& bones, const engine::Vector3& eye) const {
    for (const auto& bone : bones)
        if (bone && engine::Vec::Distance(bone->position(), eye) < reach) return true;
    return false;
}

// Compares objects by address. A second entry for the same body would start its own timer and push
// the fade back up.
bool DeadBodyFader::IsFading(const engine::GameObject& body) const {
    return std::any_of(fading_.begin(), fading_.end(), [&](const Fading& f) { return f.body.get() == &body; });
}

void DeadBodyFader::Consider(engine::GameObject& body, const std::vector<engine::Ref<engine::Rigidbody>>& bones,
                             const engine::Vector3& eye) {
    if (!body.activeInHierarchy() || IsFading(body) || !Near(bones, eye)) return;
    fading_.push_back({&body, fadeSeconds});
}

void DeadBodyFader::SetFade(engine::GameObject& body, float fade) {
    for (engine::Renderer* r : body.GetComponentsInChildren<engine::Renderer>()) r->fade = fade;
}

void DeadBodyFader::LateUpdate() {
    engine::Camera* camera = engine::Camera::main(runtime());
    EnemyWaveController* waves = EnemyWaveController::instance.get();
    if (camera && waves) {
        const engine::Vector3 eye = camera->transform().position();
        for (const auto& point : waves->enemyListByPoints) {
            for (const auto& ref : point.enemyControllers) {
                EnemyController* e = ref.get();
                if (!e || !e->IsDead()) continue;
                Consider(e->gameObject(), e->puppetBones, eye);
                if (!e->enemyCutHandler) continue;
                for (const auto& cut : e->enemyCutHandler->cutEnemyBodyBonesRefs) {
                    if (!cut) continue;
                    Consider(cut->gameObject(), cut->partOneRbs, eye);
                    // Both halves belong to one object, so either of them fades the whole cut
                    // body. If the first call entered it, IsFading turns this one away.
                    Consider(cut->gameObject(), cut->partTwoRbs, eye);
                }
            }
        }
    }
    // Real time: slow motion after a kill must not hold a body in front of the camera.
    const float dt = time().unscaledDeltaTime();
    // Runs even with no camera or wave controller, so a fade that has begun still finishes.
    for (Fading& f : fading_) {
        engine::GameObject* body = f.body.get();
        if (!body) continue;
        f.left = std::max(0.0f, f.left - dt);
        // With 0.35 seconds in total and 0.07 just passed, 0.28 is left and the fade is 0.8. A
        // fade time of zero gives 0 without dividing, and the body goes off in the same frame.
        SetFade(*body, fadeSeconds > 0 ? f.left / fadeSeconds : 0);
        if (f.left <= 0) {
            // The full value is put back before the switch-off, so a body shown again later does
            // not start out faded.
            SetFade(*body, 1);
            body->SetActive(false);
        }
    }
    // Removal waits until the loop is over. It also drops bodies that were destroyed or switched
    // off elsewhere.
    std::erase_if(fading_, [](const Fading& f) { return !f.body || !f.body->activeSelf(); });
}

void DeadBodyFader::Fields(engine::FieldVisitor& v) {
    VISIT(v, reach);
    VISIT(v, fadeSeconds);
}
