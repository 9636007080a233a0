/*
 * Three-float vector arithmetic passed by value, with the geometric helpers that the rotation code
 * builds on. Compound assignments go through the plain operators, and the helpers that divide by a
 * length test it first, so zero vectors give a defined result instead of NaN. Vector4 is storage
 * with equality only.
 */
#pragma once
#include <cmath>

#include <glm/vec3.hpp>

#include "engine/math/Vector2.h"

namespace engine {

// Left-handed, Y up, Z forward, X right.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Conversion with Vector2 is implicit both ways: coming in sets z to 0, going out drops z, so a
  // round trip loses it.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  explicit Vector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
  glm::vec3 glm() const { return {x, y, z}; }
  constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vector3&) const = default;
  // Any index other than 0 or 1 reaches z; there is no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // At or below a length of 1e-5 the result is the zero vector, which callers such as
    // Quaternion::AngleAxis test for.
    return m > 1e-5f ? *this / m : Vector3{};
  }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // In these axes right x up gives forward; swapping the arguments flips the sign.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // Returning target itself makes arrival exact and keeps m = 0 out of the division below. A
    // negative maxDelta moves away from the target.
    if (m <= maxDelta || m == 0) return target;
    return cur + d / m * maxDelta;
  }
  static Vector3 ClampMagnitude(Vector3 v, float max) {
    float m = v.magnitude();
    return m > max && m > 0 ? v * (max / m) : v;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float d = Dot(onNormal, onNormal);
    // Dividing by the squared length lets onNormal be non-unit: (3, 4, 0) onto (2, 0, 0) is 6 / 4
    // times (2, 0, 0), so (3, 0, 0).
    return d < 1e-12f ? Vector3{} : onNormal * (Dot(v, onNormal) / d);
  }
  // A near-zero n projects to zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
  // Unsigned angle in degrees.
  static float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0;
    float c = Dot(a, b) / d;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c) * 57.29577951308232f;
  }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace engine
