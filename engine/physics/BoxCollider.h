/*
 * Declares a box collider whose centre and size change only through setters, because the collider
 * base must be told of each change.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 value);
  Vector3 size() const { return size_; }
  void SetSize(Vector3 value);

  TETHERED_BASE(Collider);
  static void Reflect(FieldTable<BoxCollider>& t);

 protected:
  ShapeDesc DescribeShape() const override;

 private:
  Vector3 center_;
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
