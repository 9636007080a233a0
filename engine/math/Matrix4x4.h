#pragma once
#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"

namespace engine {

// Column-major 4x4 matrix for poses and projections.
struct Matrix4x4 {
  glm::mat4 m{1.0f};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  Matrix4x4 inverse() const;
  Matrix4x4 operator*(const Matrix4x4& o) const { return {m * o.m}; }
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
};

}  // namespace engine
