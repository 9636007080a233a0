/*
 * Builds rotations from angles, axes or directions, then composes, blends and measures them.
 * RotateTowards divides its step by Angle and passes the fraction to Slerp, while eulerAngles
 * undoes the product built by Euler. An axis or forward vector too short to normalize gives
 * identity.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion Quaternion::Euler(Vector3 d) {
  return AngleAxis(d.y, Vector3::up()) * AngleAxis(d.x, Vector3::right()) *
         AngleAxis(d.z, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0) return identity();
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Holds only for a unit quaternion. With 90 degrees about up and v = (0, 0, 1), t * w is (1, 0, 0)
// and the last cross product is (0, 0, -1), leaving (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // Without a usable up (parallel to f, or zero) another axis stands in; right serves when f is
  // nearly vertical.
  if (r.sqrMagnitude() < 1e-12f)
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // The branch is chosen so that s, four times one component, stays well above zero. A half turn
  // about Y has trace -1 and m11 = 1, giving s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // The cross product of opposite vectors vanishes, so a perpendicular axis is made here, from
    // up when a lies along right.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Right to up gives (0, 0, 1, 1), which normalizes to 90 degrees about Z without any
  // trigonometry.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return Quaternion(glm::slerp(a.glm(), b.glm(), Mathf::Clamp01(t)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b keeps the blend on the shorter arc.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // Angles below about 0.16 degrees count as 0, which lets RotateTowards return its target
  // exactly.
  return d > 0.999999f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Y * X * Z.
  Quaternion q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // Near X = +-90 degrees, Y and Z turn about the same axis, so the whole turn goes to Y and Z
  // stays 0.
  if (std::fabs(sinX) >= 0.99999f) {
    ex = std::copysign(Mathf::PI / 2, sinX);
    ey = 2.0f * std::atan2(q.y, q.w);
    ez = 0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative value can round to exactly 360, which has to become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
