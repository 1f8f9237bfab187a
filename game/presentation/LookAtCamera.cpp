/*
 * Finds the main camera once at start, then turns the object toward its current position on every
 * update.
 */
#include "game/presentation/LookAtCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void LookAtCamera::Start() {
    if (engine::Camera* cam = engine::Camera::main(runtime())) cameraTransform = &cam->transform();
}

void LookAtCamera::Update() {
    if (cameraTransform) transform().LookAt(cameraTransform->position());
}

void LookAtCamera::Fields(engine::FieldVisitor& v) { VISIT(v, cameraTransform); }
