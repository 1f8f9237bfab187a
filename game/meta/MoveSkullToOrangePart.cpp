/*
 * Moves one icon in two phases, chosen by FadeStarted. Start picks the end point and the scale to
 * grow to, then Update blends position and scale once a frame until the icon is within 0.1 of the
 * end. From then on Update shrinks and fades it until DestroyThisObject counts the soul, plays the
 * burst and removes the object.
 */
#include "game/meta/MoveSkullToOrangePart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/SliderHandler.h"

void MoveSkullToOrangePart::Start() {
    // The goal is relative to the scale the icon has at this moment, so it replaces a targetScale
    // that was set earlier.
    targetScale = transform().localScale() * scaleMultiplier;
    if (skullTargetPointsParent && skullTargetPointsParent->childCount() > 0) {
        randomTargetPoint = runtime().random().Range(0, skullTargetPointsParent->childCount());
        targetedPoint = skullTargetPointsParent->GetChild(randomTargetPoint);
    }
    // A random start value makes icons that set off together fly at slightly different speeds.
    timer = runtime().random().Range(0.04f, 0.06f);
}

engine::Vector3 MoveSkullToOrangePart::EndPoint() const {
    // Without an end point the icon fades where it is rather than hanging on screen.
    return targetedPoint ? targetedPoint->position() : transform().position();
}

engine::Vector3 MoveSkullToOrangePart::Slerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
    t = engine::Mathf::Clamp01(t);
    const float la = engine::Vec::Magnitude(a);
    const float lb = engine::Vec::Magnitude(b);
    // A vector of almost no length has no direction to turn, and dividing by its length would blow
    // up.
    if (la < engine::Mathf::Epsilon || lb < engine::Mathf::Epsilon) return engine::Vec::Lerp(a, b, t);
    const engine::Vector3 na = a / la;
    const engine::Vector3 nb = b / lb;
    // Rounding can put the dot product of two unit vectors just outside -1 to 1, where acos gives
    // NaN.
    const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float length = la + (lb - la) * t;
    // For nearly equal directions sin(angle) is close to zero and cannot serve as the divisor
    // below.
    if (angle < 1e-4f) return engine::Vec::Lerp(na, nb, t) * length;
    engine::Vector3 dir;
    if (std::sin(angle) < 1e-4f) {
        // Opposite directions: turn about any axis at right angles to them.
        engine::Vector3 axis = glm::cross(na, engine::Vec::up);
        // The first axis vanishes when the direction is itself vertical, so another one is needed.
        if (engine::Vec::Magnitude(axis) < 1e-4f) axis = glm::cross(na, engine::Vec::right);
        dir = engine::Quat::Rotate(engine::Quat::AngleAxis(angle * t * engine::Mathf::Rad2Deg, engine::Vec::Normalized(axis)), na);
    } else {
        // At 90 degrees and t = 0.5 both weights are sin 45 = 0.707, which keeps the direction at
        // unit length.
        dir = (na * std::sin((1 - t) * angle) + nb * std::sin(t * angle)) / std::sin(angle);
    }
    return dir * length;
}

void MoveSkullToOrangePart::Update() {
    if (arrived_) return;
    if (!FadeStarted) {
        const engine::Vector3 end = EndPoint();
        // The blend starts from the current position, not from the start of the flight, and timer
        // is the share of the remaining way. It grows by the frame time and is clamped at 1, so
        // the icon speeds up and reaches the end after about a second at the latest.
        transform().SetPosition(Slerp(transform().position(), end, timer));
        const engine::Vector3 s = transform().localScale();
        transform().SetLocalScale(s + (targetScale - s) * 0.1f);
        timer += time().deltaTime();
        if (engine::Vec::Distance(transform().position(), end) < 0.1f) FadeStarted = true;
        return;
    }
    const engine::Vector3 s = transform().localScale() * 0.9f;
    transform().SetLocalScale(s);
    if (skullImage) skullImage->color.a *= 0.9f;
    // This is the length of the whole scale vector: (1.5, 1.5, 1.5) measures about 2.6 and drops
    // below 1 in the tenth frame of shrinking.
    if (engine::Vec::Magnitude(s) < 1) DestroyThisObject();
}

void MoveSkullToOrangePart::DestroyThisObject() {
    // The flag lets the soul count once, even if the method is called again before the object is
    // gone.
    if (arrived_) return;
    arrived_ = true;
    runtime().log().Info("Soul Added . . . . ");
    if (sliderHandler) sliderHandler->AddSoulToSlider();
    if (skullBlastParticle) {
        engine::Transform& t = skullBlastParticle->transform();
        // The burst takes the template's rotation and parent but the icon's position, so it must
        // be made before the icon is destroyed.
        engine::GameObject& blast = scene().Instantiate(*skullBlastParticle, transform().position(), t.rotation(), t.parent());
        blast.SetActive(true);
        if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->DestroySkullParticle(blast);
        else scene().Destroy(blast, 0.5f);
    }
    scene().Destroy(gameObject());
}

void MoveSkullToOrangePart::Fields(engine::FieldVisitor& v) {
    VISIT(v, skullTargetPointsParent);
    VISIT(v, targetedPoint);
    VISIT(v, randomTargetPoint);
    VISIT(v, skullBlastParticle);
    VISIT(v, sliderHandler);
    VISIT(v, timer);
    VISIT(v, scaleMultiplier);
    VISIT(v, targetScale);
    VISIT(v, FadeStarted);
    VISIT(v, skullImage);
}

void MoveSkullToOrangePart::Methods(engine::MethodList& m) {
    METHOD(m, DestroyThisObject);
}
