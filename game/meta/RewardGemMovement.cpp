/*
 * Moves a gem to its target in one coroutine that Start launches. A gem flagged as the group's
 * leader first hands out delays and paths to all its siblings, itself included. Each gem then
 * waits from its own Start, sheds its physics and blends towards the target once a frame until it
 * is close enough to hide.
 */
#include "game/meta/RewardGemMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void RewardGemMovement::Start() {
    if (setDelayTime) {
        std::vector<RewardGemMovement*> group;
        if (engine::Transform* parent = transform().parent())
            group = parent->gameObject().GetComponentsInChildren<RewardGemMovement>(true);
        else
            group = {this};
        int n = 0;
        // Gems are numbered from zero in list order: the first gets delay 0 and path 1, the second
        // 0.03 and path 2, the third 0.06 and path 0.
        for (RewardGemMovement* gem : group) {
            gem->delay = 0.03f * static_cast<float>(n);
            gem->pathID = (n + 1) % 3;
            ++n;
        }
    }
    startTime_ = time().time();
    StartCoroutine(Move());
}

engine::Vector2 RewardGemMovement::PathFactors(int pathID) {
    switch (pathID) {
        case 0: return {0.025f, 0.04f};
        case 2: return {0.04f, 0.025f};
        default: return {0.04f, 0.04f};
    }
}

engine::Routine RewardGemMovement::Move() {
    // The delay is read while waiting: the group's first member may set it later this frame.
    co_await engine::WaitUntil([this] { return time().time() >= startTime_ + delay; });
    // Physics must go before the flight, or gravity and contacts would pull against the positions
    // set below.
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) scene().Destroy(*body);
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) scene().Destroy(*c);
    engine::Vector2 f = PathFactors(pathID);
    const engine::Vector3 start = transform().position();
    float x = start.x;
    float y = start.y;
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        // Growth compounds per frame, even while there is no target: at speed 0.02 a factor of
        // 0.04 becomes 0.0408. The clamp below stops an overshoot once a factor passes 1.
        f += f * speed;
        if (!target) continue;
        const engine::Vector3 t = target->position();
        x += (t.x - x) * engine::Mathf::Clamp01(f.x);
        y += (t.y - y) * engine::Mathf::Clamp01(f.y);
        const engine::Vector3 p{x, y, transform().position().z};
        transform().SetPosition(p);
        // The distance includes z, which the flight keeps, so gem and target must lie at nearly
        // the same depth.
        if (engine::Vec::Distance(p, t) < 0.01f) gameObject().SetActive(false);
    }
}

void RewardGemMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, target);
    VISIT(v, speed);
    VISIT(v, delay);
    VISIT(v, pathID);
    VISIT(v, setDelayTime);
}
