#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// `height` is the full length including both caps; `direction` is the long axis (0 X, 1 Y, 2 Z).
class CapsuleCollider final : public Collider {
 public:
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 value);
  float radius() const { return radius_; }
  void SetRadius(float value);
  float height() const { return height_; }
  void SetHeight(float value);
  int direction() const { return direction_; }
  void SetDirection(int value);

  TETHERED_BASE(Collider);
  static void Reflect(FieldTable<CapsuleCollider>& t);

 protected:
  ShapeDesc DescribeShape() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
