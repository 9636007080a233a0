#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Quaternion.h"

namespace engine {

struct BodyState;

// Freeze flags; the values are the bit numbers scene files carry.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

enum class CollisionDetectionMode {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::RigidbodyConstraints, {"None", engine::RigidbodyConstraints::None},
                    {"FreezePositionX", engine::RigidbodyConstraints::FreezePositionX},
                    {"FreezePositionY", engine::RigidbodyConstraints::FreezePositionY},
                    {"FreezePositionZ", engine::RigidbodyConstraints::FreezePositionZ},
                    {"FreezeRotationX", engine::RigidbodyConstraints::FreezeRotationX},
                    {"FreezeRotationY", engine::RigidbodyConstraints::FreezeRotationY},
                    {"FreezeRotationZ", engine::RigidbodyConstraints::FreezeRotationZ},
                    {"FreezePosition", engine::RigidbodyConstraints::FreezePosition},
                    {"FreezeRotation", engine::RigidbodyConstraints::FreezeRotation},
                    {"FreezeAll", engine::RigidbodyConstraints::FreezeAll})
TETHERED_ENUM_FLAGS(engine::RigidbodyConstraints)
TETHERED_ENUM_NAMES(engine::ForceMode, {"Force", engine::ForceMode::Force},
                    {"Impulse", engine::ForceMode::Impulse},
                    {"VelocityChange", engine::ForceMode::VelocityChange},
                    {"Acceleration", engine::ForceMode::Acceleration})
TETHERED_ENUM_NAMES(engine::CollisionDetectionMode, {"Discrete", engine::CollisionDetectionMode::Discrete},
                    {"Continuous", engine::CollisionDetectionMode::Continuous},
                    {"ContinuousDynamic", engine::CollisionDetectionMode::ContinuousDynamic},
                    {"ContinuousSpeculative", engine::CollisionDetectionMode::ContinuousSpeculative})

namespace engine {

// A simulated body. Its colliders are the solid colliders on its object and below it (down to the
// next body). Position, rotation and velocities live in the physics world while the body is in
// it; Transform moves made by the game teleport the body at the next physics step.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float value);
  float drag() const { return drag_; }
  void SetDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float value);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints value);
  CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode value);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float value);

  Vector3 velocity() const;
  void SetVelocity(Vector3 value);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 value);

  // Pose of the body (its object's transform); setting it teleports.
  Vector3 position() const;
  void SetPosition(Vector3 value);
  Quaternion rotation() const;
  void SetRotation(Quaternion value);
  // Moves to the pose during the next step (kinematic bodies push what they meet on the way).
  void MovePosition(Vector3 target);
  void MoveRotation(Quaternion target);

  // Centre of mass, from the colliders' volumes, in the object's local space / in the world.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // --- engine internals (rope solver) ---
  // Inverse mass, 0 for kinematic bodies and bodies outside the world.
  float inverseMass() const;
  // 1 on free axes, 0 on frozen position axes.
  Vector3 linearFactor() const;
  // Shifts the body by `delta` and adds delta / dt to its velocity: a position-based constraint
  // correction applied after the physics step. Frozen axes are left alone.
  void ApplyPositionCorrection(Vector3 delta, float dt);
  bool inWorld() const;

  TETHERED_BASE(Component);
  static void Reflect(FieldTable<Rigidbody>& t);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void SettingsChanged();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;
  float maxAngularVelocity_ = 7.0f;
  std::unique_ptr<BodyState> state_;
};

}  // namespace engine
