/*
 * Implements the scalar, vector and quaternion helpers on top of glm. The vector and quaternion
 * parts build on the scalar clamps and angle constants, and rotations are built from normalised
 * directions. Degrees are converted to radians, and back, at the edge of each function that takes
 * or returns angles. Near-zero lengths and cosines pushed past 1 by rounding are caught before
 * many of the divisions and acos calls.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtx/quaternion.hpp>

namespace engine::Mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined behaviour.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
// A double holds the sum of two ints exactly, so nothing wraps before the clamp.
int SaturatingAdd(int a, int b) { return SaturatingInt(static_cast<double>(a) + static_cast<double>(b)); }
// Products within int range are exact in a double; larger ones may round, but they end at the
// limit anyway.
int SaturatingMul(int a, int b) { return SaturatingInt(static_cast<double>(a) * static_cast<double>(b)); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0 for whatever v is.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself avoids overshoot and rounding drift at the end. A negative maxDelta
    // moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// floor, unlike truncation, wraps negative input upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches results that rounding pushes just outside the range. length must be above zero.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a cycle of twice the length into a rise and a fall: with length 3, t = 4 gives 3 - |4 - 3|
// = 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The result lies in (-180, 180]. From 350 to 10 the difference -340 wraps to 20; from 10 to 350
// it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result isn't wrapped: going from 350 to 10 ends at 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 8 and a fixed 8e-6 below that, so values near
    // zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace engine::Mathf

namespace engine::Vec {

float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    // Lengths up to 1e-5 count as zero, which avoids dividing by almost nothing; callers can test
    // for the zero vector.
    return len > 1e-5f ? v / len : Vector3(0.0f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDelta is negative: the first test then fails and d / len would
    // divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength ? v / len * maxLength : v;
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return Vector3(0.0f);
    // Dividing by the squared length lets onNormal have any length. When it is shorter than about
    // 0.001 the projection is zero, so ProjectOnPlane returns v unchanged.
    return onNormal * glm::dot(v, onNormal) / sq;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) { return v - Project(v, normal); }

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives NaN.
    float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

}  // namespace engine::Vec

namespace engine::Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec::Normalized(axis));
}

Quaternion Euler(const Vector3& d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(d.y, Vec::up) * AngleAxis(d.x, Vec::right) * AngleAxis(d.z, Vec::forward);
}

Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0 to stay
    // in [0, 360).
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Reads the angles back from the matrix terms of qy * qx * qz, the order Euler uses. X comes from
// an asin and so lies within 90 degrees of zero before wrapping, which means other angles than
// those passed to Euler may come back for the same rotation.
Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    Vector3 e;
    // With X at 90 degrees either way, Y and Z turn about the same axis and only their combination
    // can be recovered.
    if (std::fabs(sinX) >= 0.99999f) {
        // Gimbal lock: fold Z into Y.
        e.x = std::copysign(90.0f, sinX);
        e.y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
              Mathf::Rad2Deg;
        e.z = 0.0f;
    } else {
        e.x = std::asin(sinX) * Mathf::Rad2Deg;
        e.y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
              Mathf::Rad2Deg;
        e.z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
              Mathf::Rad2Deg;
    }
    return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec::Normalized(forward);
    // After Normalized the squared length is about 1 or exactly 0, so this catches a missing
    // direction.
    if (glm::dot(z, z) < 0.5f) return identity;
    Vector3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-10f) {
        // forward is parallel to up: keep right as close to +X as possible.
        Vector3 hint = std::fabs(z.x) < 0.9f ? Vec::right : Vec::forward;
        // Removing the part along z leaves a vector perpendicular to forward. The hint switches to
        // +Z when forward is close to the X axis, where this remainder would nearly vanish.
        x = hint - z * glm::dot(hint, z);
    }
    x = glm::normalize(x);
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec::Normalized(from), b = Vec::Normalized(to);
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // For opposite directions any perpendicular axis will do. The cross product with right
        // vanishes when a lies along X, so up takes over there.
        Vector3 axis = glm::cross(Vec::right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec::up, a);
        return AngleAxis(180.0f, axis);
    }
    return glm::rotation(a, b);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // b and -b are the same rotation; picking the sign nearer to a blends along the shorter way.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t,
                                     a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    // A dot product this close to 1 counts as no turn, so angles under roughly 0.16 degrees are
    // reported as 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Ends exactly on the target and avoids dividing by zero below. Otherwise the step is a
    // fraction of the angle: 30 of 90 degrees gives t = 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

}  // namespace engine::Quat
