/*
 * Describes a capsule to the collider base from its centre, radius, full height and long axis.
 * Each setter, also when reached through the reflected properties, reports a change only if the
 * stored value really differs.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void CapsuleCollider::SetCenter(Vector3 value) {
  if (center_ == value) return;
  center_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
  if (radius_ == value) return;
  radius_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  if (height_ == value) return;
  height_ = value;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
  // Clamped before the comparison, so 5 on a capsule already at 2 counts as no change.
  value = std::clamp(value, 0, 2);
  if (direction_ == value) return;
  direction_ = value;
  ShapeChanged();
}

Collider::ShapeDesc CapsuleCollider::DescribeShape() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.center = center_;
  d.radius = radius_;
  // A height shorter than the diameter is a sphere.
  d.halfHeight = std::max(0.0f, height_ * 0.5f - radius_);
  d.axis = direction_;
  return d;
}

void CapsuleCollider::Reflect(FieldTable<CapsuleCollider>& t) {
  t.Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter);
  t.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  t.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  t.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

TETHERED_COMPONENT(CapsuleCollider)

}  // namespace engine
