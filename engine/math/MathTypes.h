#pragma once
// Vector, quaternion and matrix types of the engine, on glm. +Y up, +Z forward, +X right;
// angles at the API are in degrees; Euler angles apply Z, then X, then Y.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

}  // namespace engine
