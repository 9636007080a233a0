/*
 * Describes a box to the collider base from a centre and a full size. Setting a value it already
 * has does nothing; a real change is reported through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 value) {
  if (center_ == value) return;
  center_ = value;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 value) {
  if (size_ == value) return;
  size_ = value;
  ShapeChanged();
}

Collider::ShapeDesc BoxCollider::DescribeShape() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  d.center = center_;
  // Half of the full edge: size 1 gives 0.5.
  d.halfExtents = size_ * 0.5f;
  return d;
}

void BoxCollider::Reflect(FieldTable<BoxCollider>& t) {
  t.Property("center", &BoxCollider::center, &BoxCollider::SetCenter);
  t.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

TETHERED_COMPONENT(BoxCollider)

}  // namespace engine
