#include "engine/physics/SphereCollider.h"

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

}  // namespace engine
