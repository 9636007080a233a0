#pragma once
// Private to engine_physics: the Bullet world behind the components. Nothing outside this library
// includes it, so Bullet stays an implementation detail.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

// Bullet's per-axis factors for the freeze flags: 0 on a frozen axis.
inline btVector3 LinearFactorFor(RigidbodyConstraints c) {
  return btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}
inline btVector3 AngularFactorFor(RigidbodyConstraints c) {
  return btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                   HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                   HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

// Shape dimensions after the object's scale, kept for the analytic distance queries.
struct ScaledShape {
  Collider::ShapeDesc::Kind kind = Collider::ShapeDesc::Kind::None;
  float radius = 0;
  btVector3 halfExtents{0, 0, 0};
  float halfHeight = 0;
  int axis = 1;
  float volume = 0;
};

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // when it stands alone (static solid or any trigger)
  Rigidbody* body = nullptr;                  // when it is a child of a body's compound
  int childIndex = -1;
  Rigidbody* attached = nullptr;  // nearest live body above (a trigger follows it)
  bool registered = false;
  bool placed = false;
  bool pending = false;
  bool shapeDirty = true;
  std::uint64_t serial = 0;
  ScaledShape scaled;
  Vector3 scaledCenter;  // ShapeDesc::center after scale, in the object's rotated frame
  Vector3 builtScale{1, 1, 1};
  int layer = 0;
  std::vector<const GameObject*> ancestry;
  Vector3 lastPos;
  Quaternion lastRot;
};

struct BodyState {
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> children;
  bool registered = false;
  bool dirty = false;
  std::uint64_t serial = 0;
  Vector3 com;  // centre of mass in the body's frame (unscaled, unrotated offset)
  Vector3 lastPos;
  Quaternion lastRot;
  btTransform lastWritten = btTransform::getIdentity();
  Vector3 velocity, angularVelocity;  // cached while there is no Bullet body
  Vector3 pendingForce, pendingTorque, pendingAcceleration, pendingAngularAcceleration;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;
  Vector3 preStepVelocity;
  bool wantsSleep = false;
};

struct JointState {
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  bool registered = false;
  bool pending = false;
  bool reanchor = true;
  std::uint64_t serial = 0;
  Quaternion connectedBasis;  // hinge frame rotation in the connected body's frame (or world)
  bool haveConnectedFrame = false;
  int anchoredTo = 0;  // instance id of the body the connected frame belongs to (0: the world)
  bool warned = false;
};

class PhysicsWorld {
 public:
  static PhysicsWorld* Get();
  static PhysicsWorld& Acquire();
  // Drops the world once nothing is left in it (a fresh world per loaded set of scenes keeps runs
  // reproducible: Bullet's caches and solver seed start over).
  static void ReleaseIfEmpty();
  // Puts the step (order 0) and the trigger (20) and collision (21) callbacks into the frame.
  static void InstallHooks();
  ~PhysicsWorld();

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void Invalidate(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void Invalidate(Rigidbody* b);
  void AddJoint(HingeJoint* j);
  void RemoveJoint(HingeJoint* j);
  void Invalidate(HingeJoint* j);

  // Places colliders, bodies and joints whose set-up changed since the last call.
  void Flush();

  // The frame hooks: the Bullet step with transform sync on both sides; trigger and collision
  // callbacks of that step.
  void Step(float dt);
  void DispatchTriggers();
  void DispatchCollisions();

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  void SetGravity(Vector3 g);

  // The collider behind a Bullet object and compound child index (-1: not a compound child).
  static Collider* ColliderOf(const btCollisionObject* obj, int childIndex);
  static Collider* ColliderOfShape(const btCollisionObject* obj, const btCollisionShape* shape);
  static BodyState& StateOf(const Rigidbody* b) { return *b->state_; }
  static ColliderState& StateOf(const Collider* c) { return *c->state_; }
  // The Bullet object holding a placed collider's shape (its own, or its body's).
  static const btCollisionObject* BulletObjectOf(const Collider* c);
  // World transform of a placed collider's shape.
  static btTransform ShapeTransform(const Collider* c);
  // Collision filter group/mask of a collider's own layer.
  static int LayerBit(const Collider* c);

  static inline std::uint64_t totalSteps = 0;
  double lastBulletSeconds = 0;

 private:
  PhysicsWorld();
  struct TriggerPair;
  struct ContactPair;
  struct ContactInfo;
  struct PointRecord;

  void Detach(Collider* c);
  void RemoveBodyFromWorld(Rigidbody* b);
  void RemoveJointConstraint(HingeJoint* j);
  void PlaceCollider(Collider* c);
  void BuildBody(Rigidbody* b);
  void BuildJoint(HingeJoint* j);
  void MarkPending(Collider* c);
  Rigidbody* FindAttachedBody(const Collider* c) const;
  void SyncCollidersToBullet(bool triggersOnly);
  void SyncBodiesToBullet(float dt);
  void SyncBodiesFromBullet();
  void GatherContacts();
  void PurgePairs(int colliderId);
  bool isEmpty() const;
  bool LiveInWorld(const Ref<Collider>& c) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::pair<int, Rigidbody*>> writeOrder_;
  std::vector<Collider*> colliders_;  // registered, by serial
  std::vector<Rigidbody*> bodies_;
  std::vector<HingeJoint*> joints_;
  std::uint64_t nextSerial_ = 1;
  bool structureDirty_ = false;
  std::uint64_t layerVersion_ = 0;

  std::vector<TriggerPair> triggerPairs_;
  std::vector<ContactPair> contactPairs_;
  std::vector<ContactInfo> stepContacts_;
  std::vector<PointRecord> stepPoints_;

 public:
  int busy = 0;  // >0 while a hook runs; destruction waits for it
};

}  // namespace engine
