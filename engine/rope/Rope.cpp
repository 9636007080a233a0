/*
 * Finds where a rope's ends are and lays its particles evenly between them, at rest. Enabling the
 * component runs ResetParticles, which fills the position and velocity arrays that RopeSolver then
 * advances in place.
 */
#include "engine/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void Rope::SetStretchingScale(float value) {
  // Zero, negative, infinite and NaN values are ignored and the previous scale stays.
  if (!std::isfinite(value) || value <= 0) return;
  stretchingScale_ = value;
}

Vector3 Rope::startPoint() const {
  if (Rigidbody* b = startBody.get()) return b->transform()->TransformPoint(startOffset);
  return transform()->TransformPoint(startOffset);
}

Vector3 Rope::endPoint() const {
  if (Rigidbody* b = endBody.get()) return b->transform()->TransformPoint(endOffset);
  return transform()->TransformPoint(endOffset);
}

float Rope::currentLength() const {
  float len = 0;
  // Starting at 1 makes an empty rope measure 0.
  for (std::size_t i = 1; i < positions_.size(); ++i)
    len += Vector3::Distance(positions_[i - 1], positions_[i]);
  return len;
}

void Rope::OnEnable() { ResetParticles(); }

void Rope::ResetParticles() {
  // At least two particles, or the division by n - 1 below would be by zero.
  particleCount = std::max(2, particleCount);
  const auto n = static_cast<std::size_t>(particleCount);
  Vector3 a = startPoint(), b = endPoint();
  // The negated test also catches NaN. The measured length is stored, so later resets keep it even
  // if the ends have moved; the 0.01 floor covers coinciding ends.
  if (!(restLength > 0)) restLength = std::max(Vector3::Distance(a, b), 0.01f);
  positions_.resize(n);
  velocities_.assign(n, Vector3{});
  // With 5 particles the fractions are 0, 0.25, 0.5, 0.75 and 1, so both ends are hit exactly.
  for (std::size_t i = 0; i < n; ++i)
    positions_[i] = Vector3::LerpUnclamped(a, b, static_cast<float>(i) / static_cast<float>(n - 1));
  initialized_ = true;
}

void Rope::Reflect(FieldTable<Rope>& t) {
  t.Field("startBody", &Rope::startBody);
  t.Field("endBody", &Rope::endBody);
  t.Field("startOffset", &Rope::startOffset);
  t.Field("endOffset", &Rope::endOffset);
  t.Field("particleCount", &Rope::particleCount).Range(2, 512);
  t.Field("restLength", &Rope::restLength);
  t.Property("stretchingScale", &Rope::stretchingScale, &Rope::SetStretchingScale);
  t.Field("particleRadius", &Rope::particleRadius);
  t.Field("particleMass", &Rope::particleMass);
  t.Field("collisionMask", &Rope::collisionMask);
}

TETHERED_COMPONENT(Rope)

}  // namespace engine
