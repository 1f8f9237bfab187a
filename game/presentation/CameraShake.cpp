/*
 * Collects hits and kills in one trauma value, which LateUpdate drains and turns into a view
 * offset and roll. The preference is read first in each LateUpdate, so switching the shake off
 * clears the trauma in that same frame.
 */
#include "game/presentation/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"

void CameraShake::Start() {
    if (!camera) camera = gameObject().GetComponent<engine::Camera>();
    FollowPreference();
}

void CameraShake::FollowPreference() {
    // The settings switch may change while a level runs: follow it at once, both ways.
    const bool reduced = runtime().system<engine::PlayerPrefs>().GetInt(kReduceMotionKey, 0) == 1;
    // Only a change of the preference writes shakeEnabled, so a value set directly on the field
    // lasts until the preference next flips.
    if (reduced == reducedByPreference_) return;
    reducedByPreference_ = reduced;
    shakeEnabled = !reduced;
}

void CameraShake::AddTrauma(float amount) {
    // The negated test also refuses NaN, which std::min(1.0f, NaN) would turn into full trauma.
    if (!shakeEnabled || !(amount > 0)) return;
    trauma_ = std::min(1.0f, trauma_ + amount);
}

void CameraShake::LateUpdate() {
    FollowPreference();
    if (!shakeEnabled) trauma_ = 0;
    // Real time: a kill's slow motion must not stretch the shake.
    const float dt = time().unscaledDeltaTime();
    // At the default recovery of 2.5 a hit's 0.35 is gone in 0.14 s and a kill's 0.7 in 0.28 s.
    trauma_ = std::max(0.0f, trauma_ - recovery * dt);
    phase_ += dt;
    if (trauma_ <= 0) {
        Apply({0, 0, 0}, 0);
        return;
    }
    // Smooth, deterministic wobble (sums of sines): no draw on the game's random generator.
    const float k = trauma_ * trauma_;
    const double t = phase_;
    // The weights 0.6 and 0.4 add up to 1, so each axis stays within -1 to 1 before scaling.
    const engine::Vector3 offset(static_cast<float>(std::sin(t * 71.0) * 0.6 + std::sin(t * 113.0) * 0.4),
                                 static_cast<float>(std::sin(t * 89.0 + 1.3) * 0.6 + std::sin(t * 131.0) * 0.4), 0);
    // Squaring makes small trauma much weaker: 0.7 gives at most 0.49 of maxOffset, 0.35 only
    // about 0.12.
    Apply(offset * (k * maxOffset), static_cast<float>(std::sin(t * 97.0 + 0.7)) * k * maxRoll);
}

// LateUpdate stops while disabled, so the last offset would otherwise stay on the camera.
void CameraShake::OnDisable() { Apply({0, 0, 0}, 0); }

void CameraShake::Apply(const engine::Vector3& offset, float roll) {
    if (!camera) return;
    camera->viewShake = offset;
    camera->viewRoll = roll;
}

void CameraShake::Fields(engine::FieldVisitor& v) {
    VISIT(v, shakeEnabled);
    VISIT(v, hitStrength);
    VISIT(v, killStrength);
    VISIT(v, maxOffset);
    VISIT(v, maxRoll);
    VISIT(v, recovery);
    VISIT(v, camera);
}

void CameraShake::Methods(engine::MethodList& m) {
    METHOD(m, ShakeOnHit);
    METHOD(m, ShakeOnKill);
}
