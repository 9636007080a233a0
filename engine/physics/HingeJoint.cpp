/*
 * Connects a joint component to the constraint that the physics world keeps for it. Enabling adds
 * the joint to the world and disabling removes it; in between, setters store their value and go
 * through Rebuild, which invalidates the joint and flushes the world unless it is busy. The angle
 * and velocity are read back from the constraint in the shared state, so they are 0 while no hinge
 * exists there.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint::HingeJoint() : state_(std::make_unique<JointState>()) {}

HingeJoint::~HingeJoint() {
  if (state_->registered)
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
      // Removal comes before the release check, since the world cannot count as empty while it
      // still holds this joint.
      w->RemoveJoint(this);
      PhysicsWorld::ReleaseIfEmpty();
    }
}

void HingeJoint::OnEnable() {
  // Set before AddJoint, so the request is already in place when the world takes the joint.
  state_->reanchor = true;
  PhysicsWorld::Acquire().AddJoint(this);
}

void HingeJoint::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
  PhysicsWorld::ReleaseIfEmpty();
}

// `reanchor` can only raise the request: Rebuild(false) leaves an earlier one standing. It is
// recorded even while the joint is unregistered.
void HingeJoint::Rebuild(bool reanchor) {
  if (reanchor) state_->reanchor = true;
  if (!state_->registered) return;
  if (PhysicsWorld* w = PhysicsWorld::Get()) {
    w->Invalidate(this);
    // Run-time changes take effect at once, not at the next step, so a query or a read of the
    // angle right after sees them.
    if (w->busy == 0) w->Flush();
  }
}

void HingeJoint::SetConnectedBody(Rigidbody* body) {
  // The pointer alone is not enough: get() can be null while wasAssigned() is still true, and then
  // setting null must go through to clear the reference.
  if (connectedBody_.get() == body && connectedBody_.wasAssigned() == (body != nullptr)) return;
  connectedBody_ = body;
  Rebuild(true);
}

void HingeJoint::SetAnchor(Vector3 value) {
  if (anchor_ == value) return;
  anchor_ = value;
  Rebuild(true);
}

void HingeJoint::SetAxis(Vector3 value) {
  if (axis_ == value) return;
  axis_ = value;
  Rebuild(true);
}

Vector3 HingeJoint::connectedAnchor() const { return connectedAnchor_; }

void HingeJoint::SetConnectedAnchor(Vector3 value) {
  connectedAnchor_ = value;
  connectedAnchorSet_ = true;
  if (!autoConfigureConnectedAnchor) Rebuild(false);
}

void HingeJoint::SetUseLimits(bool value) {
  if (useLimits_ == value) return;
  useLimits_ = value;
  Rebuild(false);
}

void HingeJoint::SetLimits(JointLimits value) {
  limits_ = value;
  // Limits stored while useLimits is off cost no rebuild; SetUseLimits(true) triggers one later.
  if (useLimits_) Rebuild(false);
}

void HingeJoint::SetEnableCollision(bool value) {
  if (enableCollision_ == value) return;
  enableCollision_ = value;
  Rebuild(false);
}

bool HingeJoint::isConnected() const { return state_->constraint != nullptr; }

float HingeJoint::angle() const {
  // The cast gives null both without a constraint and for one that is not a hinge. The factor is
  // 180/pi, so 0.5 rad reads as about 28.6 degrees.
  auto* hinge = dynamic_cast<btHingeConstraint*>(state_->constraint.get());
  return hinge ? hinge->getHingeAngle() * 57.29577951f : 0.0f;
}

float HingeJoint::velocity() const {
  auto* hinge = dynamic_cast<btHingeConstraint*>(state_->constraint.get());
  if (!hinge) return 0;
  // Column 2, the Z axis of the joint frame in body A, is Bullet's hinge axis; A's basis turns it
  // into world space to match the angular velocities.
  btVector3 axis =
      hinge->getRigidBodyA().getWorldTransform().getBasis() * hinge->getAFrame().getBasis().getColumn(2);
  btVector3 rel = hinge->getRigidBodyA().getAngularVelocity() - hinge->getRigidBodyB().getAngularVelocity();
  return rel.dot(axis) * 57.29577951f;
}

void JointLimits::Reflect(FieldTable<JointLimits>& t) {
  t.Field("min", &JointLimits::min);
  t.Field("max", &JointLimits::max);
}

void HingeJoint::Reflect(FieldTable<HingeJoint>& t) {
  t.Property("anchor", &HingeJoint::anchor, &HingeJoint::SetAnchor);
  t.Property("axis", &HingeJoint::axis, &HingeJoint::SetAxis);
  t.Field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor);
  t.Property("connectedAnchor", &HingeJoint::connectedAnchor, &HingeJoint::SetConnectedAnchor);
  t.Property("connectedBody", &HingeJoint::connectedBodyRef, &HingeJoint::SetConnectedBodyRef);
  t.Property("useLimits", &HingeJoint::useLimits, &HingeJoint::SetUseLimits);
  t.Property("limits", &HingeJoint::limits, &HingeJoint::SetLimits);
  t.Property("enableCollision", &HingeJoint::enableCollision, &HingeJoint::SetEnableCollision);
}

TETHERED_COMPONENT(HingeJoint)

}  // namespace engine
