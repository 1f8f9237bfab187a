/*
 * Builds the view and projection matrices from the transform and lens fields, and converts points
 * between world, viewport and screen space. Viewport x and y run from 0 to 1 across the screen,
 * and z is the depth in world units in front of the camera. Screen conversions and rays go through
 * the viewport functions, so they share the same matrices. Enabling registers the camera with the
 * render system.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Null when there is no render system, or when it has no main camera.
Camera* Camera::main(Runtime& runtime) {
    RenderSystem* rs = runtime.findSystem<RenderSystem>();
    return rs ? rs->mainCamera() : nullptr;
}

// At least 1, so aspect() and the screen conversions never divide by zero.
int Camera::pixelWidth() const { return std::max(runtime().screen().width, 1); }
int Camera::pixelHeight() const { return std::max(runtime().screen().height, 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4 Camera::worldToCameraMatrix() const {
    // Uses position and rotation only; a scaled transform does not stretch the view.
    const Matrix4 placement = glm::translate(Matrix4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(placement);
}

Matrix4 Camera::DrawnViewMatrix() const {
    if (viewShake == Vector3(0.0f) && viewRoll == 0) return worldToCameraMatrix();
    // Multiplied on the left, so the shake and roll act in the camera's own axes: shift first,
    // then roll about the view axis. Point conversions and rays use worldToCameraMatrix and are
    // not moved by it.
    const Matrix4 shake = glm::rotate(Matrix4(1), viewRoll * Mathf::Deg2Rad, Vector3(0, 0, 1)) *
                          glm::translate(Matrix4(1), -viewShake);
    return shake * worldToCameraMatrix();
}

Matrix4 Camera::projectionMatrix() const {
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, or the projection would divide by zero; near 0 and far 0 become
    // 0.0001 and 0.0011.
    const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the height: size 5 at 1080x1920 shows 10 units high and 5.625
        // wide.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f) * Mathf::Deg2Rad;
    // Left-handed, so z grows forward, with depth mapped to -1..1; ViewportToWorldPoint relies on
    // this when it unprojects -1 as the near plane.
    return glm::perspectiveLH_NO(fov, aspect(), nearZ, farZ);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    // A point behind a perspective camera projects mirrored; the z tells callers it is behind.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Maps -1..1 to 0..1, so the middle of the view gives 0.5.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Matrix4 invProj = glm::inverse(projectionMatrix());
    const Vector2 ndc{viewport.x * 2 - 1, viewport.y * 2 - 1};
    // A view-space point on the ray through the pixel, then scaled to the asked depth.
    Vector4 nearView = invProj * Vector4(ndc, -1, 1);
    // The inverse projection yields homogeneous coordinates, so divide by w before using x, y and
    // z.
    nearView /= nearView.w;
    Vector3 view;
    if (orthographic) {
        view = {nearView.x, nearView.y, viewport.z};
    } else {
        // Perspective x and y grow with depth: from a near plane at 0.3, depth 3 scales the point
        // by 10. The orthographic case keeps them fixed.
        view = Vector3(nearView) * (viewport.z / nearView.z);
    }
    const Matrix4 cameraToWorld = glm::inverse(worldToCameraMatrix());
    return Vector3(cameraToWorld * Vector4(view, 1));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearZ});
    Vector3 direction;
    if (orthographic) {
        direction = transform().forward();
    } else {
        // Two points at the same viewport position, one unit of depth apart, give the ray's
        // direction. Orthographic rays are all parallel to forward.
        direction = ViewportToWorldPoint({viewport.x, viewport.y, nearZ + 1}) - origin;
    }
    const float len = glm::length(direction);
    return {origin, len > 1e-12f ? direction / len : transform().forward()};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() {
    // Registers once, so disabling and enabling again does not add the camera twice.
    if (!registered_) {
        registered_ = true;
        runtime().system<RenderSystem>().Register(*this);
    }
}

void Camera::OnDisable() {
    if (auto* rs = runtime().findSystem<RenderSystem>()) rs->SomethingWentOff();
}

void Camera::Fields(FieldVisitor& v) {
    // The base fields are visited first. viewShake and viewRoll are not visited, so a visitor does
    // not see them.
    Component::Fields(v);
    VISIT(v, fieldOfView);
    VISIT(v, nearClipPlane);
    VISIT(v, farClipPlane);
    VISIT(v, backgroundColor);
    VISIT(v, orthographic);
    VISIT(v, orthographicSize);
    VISIT(v, cullingMask);
}

}  // namespace engine
