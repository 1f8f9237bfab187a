/*
 * Projects the target's world position through the main camera each frame and moves the mark
 * there. Without a target or camera the mark stays where it is.
 */
#include "game/enemies/HitMarkConstraint.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

void HitMarkConstraint::Start() {
    rectTransform = gameObject().GetComponent<engine::RectTransform>();
    camera = engine::Camera::main(runtime());
}

void HitMarkConstraint::Update() {
    if (!targetObject) return;
    // Looks again when Start found no camera or the reference has since become empty.
    if (!camera) camera = engine::Camera::main(runtime());
    if (!camera) return;
    // Overlay elements are placed in screen pixels through their Transform.
    engine::Vector3 screen = camera->WorldToScreenPoint(targetObject->position());
    engine::Transform& mark = rectTransform ? rectTransform->transform() : transform();
    // The mark keeps its own z.
    mark.SetPosition({screen.x, screen.y, mark.position().z});
}

void HitMarkConstraint::Fields(engine::FieldVisitor& v) {
    VISIT(v, rectTransform);
    VISIT(v, targetObject);
    VISIT(v, camera);
}
