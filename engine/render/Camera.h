#pragma once
// Camera: a perspective (or orthographic) view along its object's +Z. Screen points are in
// pixels with the origin at the bottom left (runtime().screen() gives the size); viewport
// points run from 0 to 1; the z of a screen or viewport point is the distance in front of the
// camera in world units. The main camera is the first enabled camera tagged "MainCamera".

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Ray.h"

namespace engine {

class Runtime;

class Camera final : public Component {
    COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    static constexpr Color kDefaultBackground{0.19f, 0.30f, 0.47f, 1};
    Color backgroundColor = kDefaultBackground;
    // A shake of the drawn picture only: a camera-space offset and a roll in degrees. Rays,
    // screen points and the camera's transform ignore it.
    Vector3 viewShake{0.0f};
    float viewRoll = 0;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    int cullingMask = -1;        // layers drawn

    // The active camera tagged "MainCamera"; null when there is none.
    static Camera* main(Runtime& runtime);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // +Z forward
    Matrix4 DrawnViewMatrix() const;      // the same with the view shake on top
    Matrix4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point; the z of the point is ignored.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    friend class RenderSystem;
    bool registered_ = false;
};

}  // namespace engine
