#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;
struct ColliderState;

// Base of the collider kinds. A collider is in the physics world while it is enabled on an active
// object. A solid collider on a rigid body's object, or anywhere under it, is part of that body
// (the nearest body up the hierarchy); a trigger never pushes anything, it only reports overlaps.
class Collider : public Behaviour {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);

  // The nearest rigid body on this object or above it, if that body is on an active object.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider; zero-sized at the object's position when not in the world.
  Bounds bounds() const;
  // The point of the collider nearest to `position` (the position itself when inside).
  Vector3 ClosestPoint(Vector3 position) const;
  // Casts against this collider only.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // Signed distance from `point` to the surface (negative inside) and the outward surface normal
  // there. False when the collider is not in the world. Used by the rope and particle solvers.
  bool SignedDistance(Vector3 point, float& distance, Vector3& normal) const;
  bool inWorld() const;

  // A collider entered or left the physics world (enabled/disabled, activated/deactivated,
  // destroyed). The rope's collider registry follows these.
  static Signal<Collider*>& added();
  static Signal<Collider*>& removed();

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Collider>& t);

  void OnEnable() override;
  void OnDisable() override;

  // Geometry in the collider's local space, before the object's scale.
  struct ShapeDesc {
    enum class Kind { None, Sphere, Box, Capsule, ConvexHull };
    Kind kind = Kind::None;
    Vector3 center;
    float radius = 0;             // sphere, capsule
    Vector3 halfExtents;          // box
    float halfHeight = 0;         // capsule: half the distance between the cap centres
    int axis = 1;                 // capsule: 0 X, 1 Y, 2 Z
    std::vector<Vector3> points;  // convex hull
  };

 protected:
  virtual ShapeDesc DescribeShape() const = 0;
  // Subclasses call this when their geometry changes; the world rebuilds the shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  std::unique_ptr<ColliderState> state_;
};

}  // namespace engine
