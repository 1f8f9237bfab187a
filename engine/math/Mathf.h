#pragma once
// Scalar, vector and rotation helpers with the engine's conventions.

#include "engine/math/MathTypes.h"

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);            // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);     // shortest signed difference in degrees
float LerpAngle(float a, float b, float t);
float Sign(float v);                                // 1 for v >= 0, else -1
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);
// Stored counters may hold any int: sums and products on them stop at the int limits instead of wrapping.
int SaturatingAdd(int a, int b);
int SaturatingMul(int a, int b);
// A float result (an eased count, a scaled price) brought back into int range; NaN gives 0.
int SaturatingInt(double v);

}  // namespace engine::Mathf

namespace engine::Vec {

inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};

float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalized(const Vector3& v);               // zero stays zero
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0..180
float Distance(const Vector2& a, const Vector2& b);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);

}  // namespace engine::Vec

namespace engine::Quat {

inline const Quaternion identity{1, 0, 0, 0};

Quaternion Euler(const Vector3& degrees);             // Z, then X, then Y
Quaternion Euler(float x, float y, float z);
Vector3 EulerAngles(const Quaternion& q);             // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // normalised lerp, t clamped
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
Vector3 Rotate(const Quaternion& q, const Vector3& v);

}  // namespace engine::Quat
