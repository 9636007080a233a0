#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct JointState;

// Angle limits in degrees, measured from the pose the joint was connected in.
struct JointLimits {
  float min = 0;
  float max = 0;

  static void Reflect(FieldTable<JointLimits>& t);
};

// Ties the rigid body on this object to `connectedBody`, or to a fixed point in the world when
// that is null, letting it turn about `axis` through `anchor` (both in this object's local
// space). A zero axis leaves only the anchor: the bodies swing freely about it.
class HingeJoint final : public Behaviour {
 public:
  HingeJoint();
  ~HingeJoint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  // Reconnects at once; the connected anchor is recomputed from the current poses when
  // autoConfigureConnectedAnchor is set. Null ties the body to the world where it is now.
  void SetConnectedBody(Rigidbody* body);
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(Vector3 value);
  Vector3 axis() const { return axis_; }
  void SetAxis(Vector3 value);
  // In the connected body's local space, or in world space without a connected body.
  Vector3 connectedAnchor() const;
  void SetConnectedAnchor(Vector3 value);
  bool autoConfigureConnectedAnchor = true;
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool value);
  JointLimits limits() const { return limits_; }
  void SetLimits(JointLimits value);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);

  // Current angle about the axis in degrees, and its rate in degrees per second.
  float angle() const;
  float velocity() const;
  // The joint holds its bodies (both are in the world).
  bool isConnected() const;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<HingeJoint>& t);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  Ref<Rigidbody> connectedBodyRef() const { return connectedBody_; }
  void SetConnectedBodyRef(Ref<Rigidbody> body) { SetConnectedBody(body.get()); }
  void Rebuild(bool reanchor);

  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 axis_{1, 0, 0};
  Vector3 connectedAnchor_;
  bool connectedAnchorSet_ = false;
  bool useLimits_ = false;
  JointLimits limits_;
  bool enableCollision_ = false;
  std::unique_ptr<JointState> state_;
};

}  // namespace engine
