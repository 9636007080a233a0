/*
 * Sphere-shaped collider whose centre and radius are private, so that writes pass through setters
 * that report a shape change; DescribeShape hands out the current values.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 value);
  float radius() const { return radius_; }
  void SetRadius(float value);

  TETHERED_BASE(Collider);
  static void Reflect(FieldTable<SphereCollider>& t);

 protected:
  ShapeDesc DescribeShape() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
