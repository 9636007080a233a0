/*
 * Builds, inverts and applies transforms through glm.
 */
#include "engine/math/Matrix4x4.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  // Points are scaled first, then rotated, then translated.
  glm::mat4 out = glm::translate(glm::mat4(1.0f), t.glm()) * glm::mat4_cast(r.glm());
  return {glm::scale(out, s.glm())};
}

Matrix4x4 Matrix4x4::inverse() const { return {glm::inverse(m)}; }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  glm::vec4 v = m * glm::vec4(p.x, p.y, p.z, 1.0f);
  // Divides by w for projections; a w of 0 is left undivided.
  return v.w != 0 && v.w != 1 ? Vector3{v.x / v.w, v.y / v.w, v.z / v.w} : Vector3{v.x, v.y, v.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // With w = 0, translation has no effect on directions.
  glm::vec4 r = m * glm::vec4(v.x, v.y, v.z, 0.0f);
  return {r.x, r.y, r.z};
}

}  // namespace engine
