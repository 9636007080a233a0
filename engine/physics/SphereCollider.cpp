/*
 * Supplies the sphere shape of a collider. The setters call ShapeChanged only when the value
 * really differs, and DescribeShape packs both values for the base class. Reflect registers the
 * setters, so writes through the field table also notify.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 value) {
  if (center_ == value) return;
  center_ = value;
  ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
  if (radius_ == value) return;
  radius_ = value;
  ShapeChanged();
}

Collider::ShapeDesc SphereCollider::DescribeShape() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

void SphereCollider::Reflect(FieldTable<SphereCollider>& t) {
  t.Property("center", &SphereCollider::center, &SphereCollider::SetCenter);
  t.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

TETHERED_COMPONENT(SphereCollider)

}  // namespace engine
