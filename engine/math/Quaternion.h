/*
 * A rotation as a plain value of four floats, created by the static factories and applied with
 * operator*. The factories and operators return new values, and the angles they take or return are
 * in degrees.
 */
#pragma once
#include "engine/math/Vector3.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

// Euler angles are degrees applied Z, then X, then Y (yaw outermost).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  explicit Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  // The glm::quat constructor takes w first here, unlike this type's x, y, z, w order.
  glm::quat glm() const { return glm::quat(w, x, y, z); }

  static constexpr Quaternion identity() { return {}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static float Angle(Quaternion a, Quaternion b);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  Vector3 eulerAngles() const;  // each in [0, 360)
  // This is the conjugate, which equals the inverse only at unit length.
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;

  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  // Compares components exactly, so q and -q differ although they rotate alike.
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
