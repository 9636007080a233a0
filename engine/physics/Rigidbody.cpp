/*
 * Keeps a rigid body's settings and motion in step between game code and Bullet. State has two
 * homes: while a Bullet body exists and the body is not kinematic, velocities are read from and
 * written to it, otherwise the cached fields in the body state hold them. Most setters store a
 * cleaned value and, if it changed, invalidate the body in the physics world. Impulses and
 * velocity changes act at once, while forces, accelerations, moves of an existing Bullet body and
 * sleep requests are only recorded in the shared state. Enabling registers the body with the world
 * and disabling takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Drops the components on frozen axes, where the factor is 0: (3, 4, 5) with Y frozen gives (3, 0,
// 5).
Vector3 Masked(Vector3 v, const btVector3& factor) {
  return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()};
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}

Rigidbody::~Rigidbody() {
  // The world is looked up with Get, not Acquire, so that tearing down a body never has to bring a
  // world into being.
  if (state_->registered)
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
      w->RemoveBody(this);
      PhysicsWorld::ReleaseIfEmpty();
    }
}

void Rigidbody::OnEnable() { PhysicsWorld::Acquire().AddBody(this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
  // This comes after the removal because the world is dropped only when nothing is left in it, and
  // this body may have been the last.
  PhysicsWorld::ReleaseIfEmpty();
}

bool Rigidbody::inWorld() const { return state_->registered; }

void Rigidbody::SettingsChanged() {
  if (!state_->registered) return;
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Invalidate(this);
}

void Rigidbody::SetMass(float value) {
  // Written as a negated test so that NaN is caught along with zero and negatives. All of them,
  // and infinity, become 1e-7, which keeps the later divisions by mass defined.
  if (!(value > 0) || !std::isfinite(value)) value = 1e-7f;
  if (mass_ == value) return;
  mass_ = value;
  SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
  // The argument order matters: NaN compares false, so std::max returns its first argument and a
  // NaN drag turns into 0.
  value = std::max(0.0f, value);
  if (drag_ == value) return;
  drag_ = value;
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value) {
  value = std::max(0.0f, value);
  if (angularDrag_ == value) return;
  angularDrag_ = value;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
  if (useGravity_ == value) return;
  useGravity_ = value;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  if (state_->rb && !isKinematic_) {
    state_->velocity = FromBt(state_->rb->getLinearVelocity());
    state_->angularVelocity = FromBt(state_->rb->getAngularVelocity());
  }
  isKinematic_ = value;
  if (value) {
    // A kinematic body goes where it is put; it keeps no motion of its own.
    state_->velocity = state_->angularVelocity = Vector3{};
  }
  SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
  // Bits outside FreezeAll are removed before the comparison, so stray bits alone do not
  // invalidate the body.
  value = value & RigidbodyConstraints::FreezeAll;
  if (constraints_ == value) return;
  constraints_ = value;
  SettingsChanged();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
  if (collisionMode_ == value) return;
  collisionMode_ = value;
  SettingsChanged();
}

// The call leaves the present spin alone; SetAngularVelocity reads the limit when it is next
// called.
void Rigidbody::SetMaxAngularVelocity(float value) { maxAngularVelocity_ = std::max(0.0f, value); }

Vector3 Rigidbody::velocity() const {
  if (state_->rb && !isKinematic_) return FromBt(state_->rb->getLinearVelocity());
  return state_->velocity;
}

void Rigidbody::SetVelocity(Vector3 value) {
  if (!Finite(value)) return;
  if (state_->rb && !isKinematic_) {
    // The linear factor zeroes frozen axes. Setting a velocity does not wake a sleeping Bullet
    // body, hence the activate call after it.
    state_->rb->setLinearVelocity(ToBt(value) * state_->rb->getLinearFactor());
    state_->rb->activate(true);
    return;
  }
  state_->velocity = value;
}

Vector3 Rigidbody::angularVelocity() const {
  if (state_->rb && !isKinematic_) return FromBt(state_->rb->getAngularVelocity());
  return state_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
  if (!Finite(value)) return;
  float len = value.magnitude();
  // Scales the whole vector, so the spin axis is kept: with a limit of 7, (0, 14, 0) is multiplied
  // by 0.5 and becomes (0, 7, 0).
  if (len > maxAngularVelocity_ && len > 0) value = value * (maxAngularVelocity_ / len);
  if (state_->rb && !isKinematic_) {
    state_->rb->setAngularVelocity(ToBt(value) * state_->rb->getAngularFactor());
    state_->rb->activate(true);
    return;
  }
  state_->angularVelocity = value;
}

Vector3 Rigidbody::position() const {
  // A move still waiting to be carried out already counts as the position, so code that reads back
  // after MovePosition sees its target.
  if (state_->hasMovePosition) return state_->movePosition;
  return transform() ? transform()->position() : Vector3{};
}

void Rigidbody::SetPosition(Vector3 value) {
  // A direct placement cancels a waiting move, which would otherwise still be reported by
  // position().
  state_->hasMovePosition = false;
  if (transform()) transform()->SetPosition(value);
}

Quaternion Rigidbody::rotation() const {
  if (state_->hasMoveRotation) return state_->moveRotation;
  return transform() ? transform()->rotation() : Quaternion{};
}

void Rigidbody::SetRotation(Quaternion value) {
  state_->hasMoveRotation = false;
  if (transform()) transform()->SetRotation(value);
}

void Rigidbody::MovePosition(Vector3 target) {
  if (!Finite(target)) return;
  // Without a Bullet body there is nothing to move over a step, so the target is applied to the
  // transform immediately.
  if (!state_->rb) {
    SetPosition(target);
    return;
  }
  state_->hasMovePosition = true;
  state_->movePosition = target;
}

void Rigidbody::MoveRotation(Quaternion target) {
  if (!state_->rb) {
    SetRotation(target);
    return;
  }
  state_->hasMoveRotation = true;
  state_->moveRotation = target.normalized();
}

Vector3 Rigidbody::centerOfMass() const { return state_->com; }

Vector3 Rigidbody::worldCenterOfMass() const {
  // Bullet puts a body's origin at its centre of mass, so no offset is needed here. The fallback
  // adds the rotated offset to the position.
  if (state_->rb) return FromBt(state_->rb->getCenterOfMassPosition());
  return position() + rotation() * state_->com;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  Vector3 r = worldPoint - worldCenterOfMass();
  // Linear velocity plus spin crossed with the arm from the centre of mass: a spin of (0, 0, 2) at
  // a point 3 along X adds (0, 6, 0).
  return velocity() + Vector3::Cross(angularVelocity(), r);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic_ || !Finite(force)) return;
  BodyState& s = *state_;
  switch (mode) {
    case ForceMode::Force:
      s.pendingForce += force;
      break;
    case ForceMode::Acceleration:
      s.pendingAcceleration += force;
      break;
    case ForceMode::Impulse:
      if (s.rb) {
        s.rb->applyCentralImpulse(ToBt(force));
        s.rb->activate(true);
      } else {
        // Matches what Bullet does with a central impulse: an impulse of 10 on a mass of 2 adds 5
        // to the velocity, except on frozen axes.
        s.velocity += Masked(force / mass_, LinearFactorFor(constraints_));
      }
      break;
    case ForceMode::VelocityChange:
      if (s.rb) {
        s.rb->setLinearVelocity(s.rb->getLinearVelocity() + ToBt(force) * s.rb->getLinearFactor());
        s.rb->activate(true);
      } else {
        s.velocity += Masked(force, LinearFactorFor(constraints_));
      }
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  // Both inputs are checked before either half is applied, so a bad point cannot leave the force
  // in place without its torque.
  if (isKinematic_ || !Finite(force) || !Finite(worldPoint)) return;
  // The arm starts at the centre of mass: a force of (0, 10, 0) applied 2 along X gives a torque
  // of (0, 0, 20).
  Vector3 torque = Vector3::Cross(worldPoint - worldCenterOfMass(), force);
  AddForce(force, mode);
  AddTorque(torque, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (isKinematic_ || !Finite(torque)) return;
  BodyState& s = *state_;
  switch (mode) {
    case ForceMode::Force:
      s.pendingTorque += torque;
      break;
    case ForceMode::Acceleration:
      s.pendingAngularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      if (s.rb) {
        s.rb->applyTorqueImpulse(ToBt(torque));
        s.rb->activate(true);
      } else {
        // Without a Bullet body there is no inertia yet; a unit tensor per unit mass stands in.
        s.angularVelocity += Masked(torque / mass_, AngularFactorFor(constraints_));
      }
      break;
    case ForceMode::VelocityChange:
      if (s.rb) {
        s.rb->setAngularVelocity(s.rb->getAngularVelocity() + ToBt(torque) * s.rb->getAngularFactor());
        s.rb->activate(true);
      } else {
        s.angularVelocity += Masked(torque, AngularFactorFor(constraints_));
      }
      break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

bool Rigidbody::IsSleeping() const {
  if (!state_->rb || isKinematic_) return false;
  // Only a body Bullet has put to sleep counts; one that merely wants deactivation is still awake.
  return state_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (isKinematic_) return;
  // Only records the request, so IsSleeping does not change through this call. WakeUp withdraws
  // it.
  state_->wantsSleep = true;
}

void Rigidbody::WakeUp() {
  state_->wantsSleep = false;
  if (state_->rb) state_->rb->activate(true);
}

float Rigidbody::inverseMass() const {
  // Zero stands for a body that cannot be pushed, as if its mass were infinite; a mass of 4 gives
  // 0.25.
  if (!state_->registered || isKinematic_) return 0;
  return 1.0f / mass_;
}

Vector3 Rigidbody::linearFactor() const { return FromBt(LinearFactorFor(constraints_)); }

void Rigidbody::ApplyPositionCorrection(Vector3 delta, float dt) {
  BodyState& s = *state_;
  if (!s.rb || isKinematic_ || !Finite(delta)) return;
  btRigidBody& rb = *s.rb;
  // Masked before the length test, so a correction lying wholly along frozen axes ends there
  // without waking the body.
  btVector3 d = ToBt(delta) * rb.getLinearFactor();
  // Below a micron: leave a resting body asleep rather than nudge it forever.
  if (d.length2() < 1e-12f) return;
  btTransform world = rb.getWorldTransform();
  world.setOrigin(world.getOrigin() + d);
  rb.setWorldTransform(world);
  // The interpolation transform moves too, or Bullet would blend from the place before the
  // correction.
  rb.setInterpolationWorldTransform(world);
  // The shift also becomes velocity: 0.01 along an axis with a dt of 0.02 adds 0.5. A dt of 0
  // moves the body without changing its speed.
  if (dt > 0) rb.setLinearVelocity(rb.getLinearVelocity() + d / dt);
  rb.activate(true);
  // The body moved outside a Bullet step, so its broadphase box is refreshed here for overlap
  // tests to find it at the new place.
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->dynamics().updateSingleAabb(&rb);
  // Keep the transform in step so the next sync does not mistake this for a teleport.
  Quaternion rot = FromBt(world.getRotation());
  // Bullet's origin is the centre of mass, so the rotated offset is taken off again: origin (1, 1,
  // 0) with offset (0, 1, 0) and no rotation puts the transform at (1, 0, 0).
  transform()->SetPositionAndRotation(FromBt(world.getOrigin()) - rot * s.com, rot);
  s.lastWritten = world;
  // Read back from the transform instead of reusing the computed values, so that rounding on the
  // way in cannot look like a later change.
  s.lastPos = transform()->position();
  s.lastRot = transform()->rotation();
}

// Each property is bound to its setter, so values written through the table get the same clamping
// and invalidation as calls from code.
void Rigidbody::Reflect(FieldTable<Rigidbody>& t) {
  t.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
  t.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
  t.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  t.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  t.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  t.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
  t.Property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
             &Rigidbody::SetCollisionDetectionMode);
  t.Property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::SetMaxAngularVelocity);
  t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
  t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

TETHERED_COMPONENT(Rigidbody)

}  // namespace engine
