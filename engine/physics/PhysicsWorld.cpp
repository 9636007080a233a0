/*
 * Mirrors colliders, rigidbodies and hinge joints into a Bullet world and carries the results
 * back. Adding, removing or changing a component takes the affected parts out of Bullet and marks
 * them for rebuilding; Flush then places colliders, builds bodies and builds joints, in that order
 * because each stage uses the one before. Step pushes poses and forces in, simulates, collects
 * contacts and writes Transforms back, while separate hooks compare pairs with the previous
 * dispatch and call the enter and exit callbacks. One shared world exists at a time, created by
 * Acquire and deleted once it is empty and not busy.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/OwnerScope.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/Physics.h"

namespace engine {

// A touching pair that involves a trigger. Ordering the ids makes the pair equal whichever side
// found it: colliders 9 and 4 give lo 4, hi 9 both times.
struct PhysicsWorld::TriggerPair {
  int lo = 0, hi = 0;  // instance ids
  Ref<Collider> a, b;  // a has id lo
};

// Bare key of a touching pair. It holds no references, so DispatchCollisions looks the colliders
// up by id when the pair ends.
struct PhysicsWorld::ContactPair {
  int lo = 0, hi = 0;
};

// One contact point with its pair key, kept in a flat list that is sorted by lo, hi and order so
// that the points of a pair end up next to each other.
struct PhysicsWorld::PointRecord {
  int lo = 0, hi = 0;
  int order = 0;       // in Bullet's manifolds
  ContactPoint point;  // as seen from the collider with id lo
  float appliedImpulse = 0;
  bool carried = false;  // a resting pair's stand-in: no point, the pair goes on touching
};

// Summary of one pair for the step. first and count index into stepPoints_, so they hold only
// until GatherContacts clears that list again; a pair made just of a carried record has count 0.
struct PhysicsWorld::ContactInfo {
  int lo = 0, hi = 0;
  Ref<Collider> a, b;
  std::size_t first = 0, count = 0;  // its points in stepPoints_
  Vector3 impulse;                   // on a
  float minDistance = 0;
};

namespace {

// Unity's sleep threshold (mass-normalised kinetic energy 0.005) is about 0.1 m/s; Bullet's
// defaults would put slowly rolling bodies to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kDefaultFriction = 0.6f;
// Bullet adds a hull's margin outside its points, so a small value keeps the surface close to the
// mesh.
constexpr float kHullMargin = 0.01f;
// Lower bound for radii and half extents, so a scale of zero still gives a shape with some
// thickness.
constexpr float kMinDimension = 1e-4f;

PhysicsWorld*& Slot() {
  static PhysicsWorld* world = nullptr;
  return world;
}

// Kept apart from the world because the hooks outlive it: a world that is released and later
// created again must not add a second set.
bool& HooksInstalled() {
  static bool installed = false;
  return installed;
}

}  // namespace

// Each hook asks Get() afresh, since the world may have been released or replaced since the hook
// was added. With no world the hook does nothing.
void PhysicsWorld::InstallHooks() {
  if (HooksInstalled()) return;
  HooksInstalled() = true;
  PlayerLoop::AddHook(FrameStage::FixedStep, 0, [] {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Step(Time::fixedDeltaTime);
  });
  PlayerLoop::AddHook(FrameStage::FixedStep, 20, [] {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->DispatchTriggers();
    // Callbacks may have removed the last component. The check has to come after DispatchTriggers
    // has returned, because ReleaseIfEmpty refuses while busy is raised.
    PhysicsWorld::ReleaseIfEmpty();
  });
  PlayerLoop::AddHook(FrameStage::FixedStep, 21, [] {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->DispatchCollisions();
    PhysicsWorld::ReleaseIfEmpty();
  });
}

namespace {

// Bullet's own broadphase test is two-way on group and mask; on top of it, triggers never make
// solver pairs (they are tested with contactTest) and two bodies that cannot move never pair.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // PlaceCollider marks triggers with CF_NO_CONTACT_RESPONSE, which is what hasContactResponse
    // reads.
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) return false;
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    return true;
  }
};

// Unity's drag removes drag*dt of the velocity per step; Bullet damps by (1-d)^dt.
float DampingFor(float drag, float dt) {
  // The result d solves (1-d)^dt = 1 - drag*dt. With drag 1 and dt 0.02 one step keeps 0.98, and
  // 0.98^50 is about 0.364, so d is about 0.636. Once drag*dt reaches 1 the result is 1 and the
  // velocity is gone after one step. This test also avoids dividing by a zero dt.
  if (drag <= 0 || dt <= 0) return 0;
  float perStep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Drops the sign and applies the lower bound, so mirrored or zero sizes still give a usable
// dimension.
float Clamped(float v) { return std::max(std::fabs(v), kMinDimension); }

// Folds the scale into the shape's own dimensions, because Bullet transforms carry no scale, and
// fills `out` with the scaled sizes and a volume that BuildBody uses to share out mass. Returns
// null when there is nothing to build; PlaceCollider then leaves the collider out of Bullet.
std::unique_ptr<btCollisionShape> BuildShape(const Collider::ShapeDesc& d, Vector3 scale, ScaledShape& out) {
  using Kind = Collider::ShapeDesc::Kind;
  Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  out = ScaledShape{};
  out.kind = d.kind;
  switch (d.kind) {
    case Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      out.radius = Clamped(d.radius * std::max({s.x, s.y, s.z}));
      out.volume = 4.0f / 3.0f * 3.14159265f * out.radius * out.radius * out.radius;
      return std::make_unique<btSphereShape>(out.radius);
    }
    case Kind::Box: {
      btVector3 he(Clamped(d.halfExtents.x * s.x), Clamped(d.halfExtents.y * s.y),
                   Clamped(d.halfExtents.z * s.z));
      out.halfExtents = he;
      out.volume = 8.0f * he.x() * he.y() * he.z();
      auto box = std::make_unique<btBoxShape>(he);
      // The margin sits inside the box (setMargin keeps the outer size); thin boxes need a
      // smaller one to keep their shape.
      box->setMargin(std::min(0.04f, 0.25f * he[he.minAxis()]));
      return box;
    }
    case Kind::Capsule: {
      int axis = std::clamp(d.axis, 0, 2);
      float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
      float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      out.axis = axis;
      out.radius = Clamped(d.radius * across);
      // The overall length follows the scale along the axis while the caps stay round. For axis 1,
      // radius 0.5, halfHeight 1 and scale (2, 3, 1), the radius becomes 1 and halfHeight 3 + 1.5
      // - 1 = 3.5, so the tip lies at 4.5 = 1.5 * 3. If the caps alone are longer than that, the
      // straight part is 0 and a sphere remains.
      out.halfHeight = std::max(0.0f, d.halfHeight * along + d.radius * along - out.radius);
      out.volume = 3.14159265f * out.radius * out.radius * (2 * out.halfHeight + 4.0f / 3.0f * out.radius);
      // Bullet's capsule height is the distance between the cap centres, without the caps. Its
      // plain capsule class runs along y, which covers axis 1.
      float h = 2 * out.halfHeight;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(out.radius, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(out.radius, h);
      return std::make_unique<btCapsuleShape>(out.radius, h);
    }
    case Kind::ConvexHull: {
      // Fewer than four points cannot enclose a volume.
      if (d.points.size() < 4) return nullptr;
      auto hull = std::make_unique<btConvexHullShape>();
      btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
      for (const Vector3& p : d.points) {
        // Uses the signed scale, unlike the other kinds, so a negative scale mirrors the points.
        btVector3 q(p.x * scale.x, p.y * scale.y, p.z * scale.z);
        // Passing false puts off the bounds update, which recalcLocalAabb then does once for the
        // whole set.
        hull->addPoint(q, false);
        lo.setMin(q);
        hi.setMax(q);
      }
      hull->recalcLocalAabb();
      hull->setMargin(kHullMargin);
      btVector3 ext = hi - lo;
      // Half the bounding box stands in for the hull's volume; a 2 x 1 x 1 box gives 1. BuildBody
      // only needs it as a weight, and the lower bound keeps a flat hull from weighing nothing.
      out.volume = std::max(ext.x() * ext.y() * ext.z() * 0.5f, 1e-9f);
      out.halfExtents = ext * 0.5f;
      return hull;
    }
    case Kind::None:
      break;
  }
  return nullptr;
}

// Pose of a collider's shape in the frame of `bodyObject` (position, rotation, the scales folded
// into the offset). Computed from the local transforms only, so a body moving through the world
// does not disturb the result by a rounding bit.
void RelativePose(const Collider* c, Vector3 localCenter, const GameObject* bodyObject, Vector3& pos,
                  Quaternion& rot) {
  // Climbs from the collider towards the body, applying scale, rotation and offset of each level.
  // The body's own rotation and position are left out, since Bullet's body transform supplies
  // them. With a null bodyObject the climb goes on to the root.
  Vector3 p = localCenter;
  Quaternion r = Quaternion::identity();
  const GameObject* go = c->gameObject();
  while (go && go != bodyObject) {
    Transform* t = go->transform();
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    r = t->localRotation() * r;
    go = go->parentObject();
  }
  // The body's scale comes last because the Bullet body itself is unscaled: a child offset of (1,
  // 0, 0) under a body scaled by 2 ends up at (2, 0, 0).
  if (bodyObject) p = Vector3::Scale(bodyObject->transform()->lossyScale(), p);
  pos = p;
  rot = r;
}

// Compares the recorded parent chain with the present one, without dereferencing the recorded
// pointers. The final null test catches a chain that has gained a new parent above the old root.
bool SameAncestry(const std::vector<const GameObject*>& recorded, const GameObject* go) {
  for (const GameObject* expected : recorded) {
    if (go != expected) return false;
    go = go->parentObject();
  }
  return go == nullptr;
}

// Stores the object itself first and its root last, the order in which SameAncestry walks.
void RecordAncestry(std::vector<const GameObject*>& out, const GameObject* go) {
  out.clear();
  for (; go; go = go->parentObject()) out.push_back(go);
}

// Calls fn for the components on the collider's own object, then for those on its body's object if
// that is a different one.
template <class Fn>
void ForEachRecipient(Collider* self, Fn&& fn) {
  GameObject* own = self->gameObject();
  Rigidbody* rb = self->attachedRigidbody();
  // Refs: a callback on the first object may destroy the second.
  Ref<GameObject> targets[2] = {own, rb && rb->gameObject() != own ? rb->gameObject() : nullptr};
  for (Ref<GameObject>& goRef : targets) {
    GameObject* go = goRef.get();
    if (!go) continue;
    // A snapshot of weak references, because a callback may add or destroy components and so
    // change the list being walked.
    std::vector<Ref<Component>> comps;
    comps.reserve(go->components().size());
    for (auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      // Checked before each component: a callback that destroys or deactivates the object ends
      // delivery to the rest of it.
      if (!goRef || !goRef->activeInHierarchy()) break;
      if (Component* c = ref.get()) {
        OwnerScope scope(c);
        fn(c);
      }
    }
  }
}

// A collider without a body in the world counts as standing still.
Vector3 VelocityOf(const Collider* c) {
  Rigidbody* rb = c->attachedRigidbody();
  return rb && rb->inWorld() ? rb->velocity() : Vector3{};
}

}  // namespace

// --- lifetime ---

PhysicsWorld* PhysicsWorld::Get() { return Slot(); }

PhysicsWorld& PhysicsWorld::Acquire() {
  InstallHooks();
  if (!Slot()) Slot() = new PhysicsWorld();
  return *Slot();
}

// A raised busy count means a step or dispatch is still running on this world, so deletion waits
// for a later call. The slot is cleared before the delete, so Get() already returns null while the
// destructor runs.
void PhysicsWorld::ReleaseIfEmpty() {
  PhysicsWorld* w = Slot();
  if (!w || w->busy > 0 || !w->isEmpty()) return;
  Slot() = nullptr;
  delete w;
}

// The Bullet world keeps plain pointers to the configuration, dispatcher, broadphase and solver,
// so these are created first. Layer rules are loaded before their version is noted, otherwise the
// first Flush would see a change and detach the colliders again.
PhysicsWorld::PhysicsWorld() {
  LayerTable::EnsureLoaded();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get());
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  dynamics_->getSolverInfo().m_numIterations = Physics::kSolverIterations;
  // Static colliders are refreshed one by one when they move.
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->setGravity(ToBt(Physics::gravity()));
  layerVersion_ = LayerTable::version();
}

// Joints go before bodies because a constraint points at both of its bodies. Detach and
// RemoveBodyFromWorld queue components that are still registered, so the flags are cleared after
// those calls, not before.
PhysicsWorld::~PhysicsWorld() {
  // Components outliving the world (process exit) must not point into it.
  for (HingeJoint* j : joints_) RemoveJointConstraint(j);
  for (Rigidbody* b : bodies_) {
    RemoveBodyFromWorld(b);
    b->state_->registered = false;
  }
  for (Collider* c : colliders_) {
    Detach(c);
    c->state_->registered = false;
    c->state_->pending = false;
  }
  for (HingeJoint* j : joints_) j->state_->registered = false;
  // Destroyed explicitly here, while the solver, broadphase and dispatcher it points to still
  // exist.
  dynamics_.reset();
}

bool PhysicsWorld::isEmpty() const { return colliders_.empty() && bodies_.empty() && joints_.empty(); }

void PhysicsWorld::SetGravity(Vector3 g) {
  dynamics_->setGravity(ToBt(g));
  // Bullet only tells awake bodies; sleeping ones would keep the old pull.
  for (Rigidbody* b : bodies_) {
    btRigidBody* rb = b->state_->rb.get();
    // A body not built yet is skipped: it gets the new pull from the world when BuildBody adds it.
    if (!rb || b->isKinematic() || !b->useGravity()) continue;
    rb->setGravity(ToBt(g));
    rb->activate(true);
  }
}

// --- membership ---

void PhysicsWorld::AddCollider(Collider* c) {
  ColliderState& st = *c->state_;
  if (st.registered) return;
  st.registered = true;
  // Registration order. PlaceCollider sorts a body's children by this number, so a rebuilt
  // compound gets the same child order as before.
  st.serial = nextSerial_++;
  colliders_.push_back(c);
  MarkPending(c);
  Collider::added().Invoke(c);
}

// Detach runs while the collider is still registered and therefore queues it, which is why pending
// is cleared afterwards. Purging its pairs means that no exit callback is delivered for a collider
// that leaves this way.
void PhysicsWorld::RemoveCollider(Collider* c) {
  ColliderState& st = *c->state_;
  if (!st.registered) return;
  Detach(c);
  st.registered = false;
  st.pending = false;
  std::erase(colliders_, c);
  PurgePairs(c->GetInstanceID());
  Collider::removed().Invoke(c);
}

void PhysicsWorld::Invalidate(Collider* c) {
  ColliderState& st = *c->state_;
  // Set even for an unregistered collider, so that the shape is rebuilt when it joins the world
  // later.
  st.shapeDirty = true;
  if (!st.registered) return;
  Detach(c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  BodyState& bs = *b->state_;
  if (bs.registered) return;
  bs.registered = true;
  bs.serial = nextSerial_++;
  bodies_.push_back(b);
  // Colliders below it may have belonged to a body further up or stood alone.
  for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>())
    if (c->state_->registered) Detach(c);
  // Marked even if no collider was found below it; a body without colliders still gets a Bullet
  // body and can move.
  bs.dirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  BodyState& bs = *b->state_;
  if (!bs.registered) return;
  RemoveBodyFromWorld(b);
  // Walks a copy, because Detach erases the collider from bs.children.
  for (Collider* c : std::vector<Collider*>(bs.children)) Detach(c);
  bs.children.clear();
  // Triggers following this body look for another one; nothing may point at it any more.
  for (Collider* c : colliders_)
    if (c->state_->attached == b) {
      Detach(c);
      c->state_->attached = nullptr;
    }
  // From here on FindAttachedBody passes this body over, so the colliders queued above attach to a
  // body further up or stand alone at the next Flush. dirty is cleared now because the detaching
  // raised it again.
  bs.registered = false;
  bs.dirty = false;
  std::erase(bodies_, b);
}

// Taking the body out also marks it dirty, so the next Flush rebuilds it from the component's
// present settings.
void PhysicsWorld::Invalidate(Rigidbody* b) {
  BodyState& bs = *b->state_;
  if (!bs.registered) return;
  RemoveBodyFromWorld(b);
}

void PhysicsWorld::AddJoint(HingeJoint* j) {
  JointState& js = *j->state_;
  if (js.registered) return;
  js.registered = true;
  js.serial = nextSerial_++;
  joints_.push_back(j);
  Invalidate(j);
}

void PhysicsWorld::RemoveJoint(HingeJoint* j) {
  JointState& js = *j->state_;
  if (!js.registered) return;
  RemoveJointConstraint(j);
  js.registered = false;
  js.pending = false;
  std::erase(joints_, j);
}

// Drops the constraint but keeps the stored connected frame, which BuildJoint uses again unless
// re-anchoring is asked for or the connected body has changed.
void PhysicsWorld::Invalidate(HingeJoint* j) {
  JointState& js = *j->state_;
  if (!js.registered) return;
  RemoveJointConstraint(j);
  js.pending = true;
  structureDirty_ = true;
}

// Both flags belong together: Flush returns early without structureDirty_, and a pending collider
// would then stay out of Bullet.
void PhysicsWorld::MarkPending(Collider* c) {
  c->state_->pending = true;
  structureDirty_ = true;
}

// Takes a collider's shape out of Bullet; it is placed again at the next Flush.
void PhysicsWorld::Detach(Collider* c) {
  ColliderState& st = *c->state_;
  if (st.placed) {
    // A trigger or a static collider owns its collision object and can leave alone. A collider
    // inside a body's compound takes the whole Bullet body with it, because the child indices and
    // the centre of mass depend on the full set of children. The other children stay listed for
    // the rebuild.
    if (st.object) {
      dynamics_->removeCollisionObject(st.object.get());
      st.object.reset();
    } else if (Rigidbody* b = st.body) {
      RemoveBodyFromWorld(b);
      std::erase(b->state_->children, c);
    }
    st.body = nullptr;
    st.childIndex = -1;
    st.placed = false;
  }
  if (st.registered) MarkPending(c);
}

// Leaves js.pending alone, so the caller decides whether the joint is to be built again.
void PhysicsWorld::RemoveJointConstraint(HingeJoint* j) {
  JointState& js = *j->state_;
  if (js.constraint) {
    if (dynamics_) dynamics_->removeConstraint(js.constraint.get());
    js.constraint.reset();
  }
  js.a = js.b = nullptr;
}

// The Bullet body is rebuilt from scratch at the next Flush; its motion is kept in the component.
void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* b) {
  BodyState& bs = *b->state_;
  if (bs.rb) {
    for (HingeJoint* j : joints_) {
      JointState& js = *j->state_;
      // A constraint holds plain references to both bodies and has to go before either of them is
      // destroyed. Marking it pending lets Flush restore it after the body.
      if (js.constraint && (js.a == bs.rb.get() || js.b == bs.rb.get())) {
        RemoveJointConstraint(j);
        js.pending = true;
        structureDirty_ = true;
      }
    }
    // Velocities are saved for dynamic bodies only; for a kinematic one the stored values stay as
    // they were, ready for when it becomes dynamic.
    if (!bs.rb->isKinematicObject()) {
      bs.velocity = FromBt(bs.rb->getLinearVelocity());
      bs.angularVelocity = FromBt(bs.rb->getAngularVelocity());
    }
    // Bullet must let go of the body before it is freed, and the compound goes last because the
    // body points to it.
    dynamics_->removeRigidBody(bs.rb.get());
    bs.rb.reset();
    bs.compound.reset();
  }
  // The old indices are meaningless without the compound. With -1, ShapeTransform falls back on
  // the Transform.
  for (std::size_t i = 0; i < bs.children.size(); ++i) bs.children[i]->state_->childIndex = -1;
  if (bs.registered) {
    bs.dirty = true;
    structureDirty_ = true;
  }
}

// Returns the nearest registered body, starting at the collider's own object and going up. Null
// means that the collider stands alone.
Rigidbody* PhysicsWorld::FindAttachedBody(const Collider* c) const {
  for (const GameObject* go = c->gameObject(); go; go = go->parentObject())
    for (auto& comp : go->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_->registered) return rb;
  return nullptr;
}

// --- placement ---

void PhysicsWorld::Flush() {
  // Bullet stores the filter group and mask when an object is added, so a change in the layer
  // rules means placing the colliders again.
  if (LayerTable::version() != layerVersion_) {
    layerVersion_ = LayerTable::version();
    for (Collider* c : colliders_) Detach(c);
  }
  if (!structureDirty_) return;
  // Cleared before the work, because placing a collider in a body or building a body may raise it
  // again. Clearing it at the end would lose such a request; as it is, the next Flush makes
  // another pass.
  structureDirty_ = false;
  for (Collider* c : colliders_)
    if (c->state_->pending) PlaceCollider(c);
  for (Rigidbody* b : bodies_)
    if (b->state_->dirty) BuildBody(b);
  for (HingeJoint* j : joints_)
    if (j->state_->pending) BuildJoint(j);
}

void PhysicsWorld::PlaceCollider(Collider* c) {
  ColliderState& st = *c->state_;
  st.pending = false;
  GameObject* go = c->gameObject();
  Transform* t = go->transform();
  // Assigning a new shape frees the old one. A pending collider has either not been placed yet or
  // has been through Detach, so no Bullet object still points at the old shape.
  if (st.shapeDirty || !st.shape || st.builtScale != t->lossyScale()) {
    Collider::ShapeDesc desc = c->DescribeShape();
    st.builtScale = t->lossyScale();
    st.shape = BuildShape(desc, st.builtScale, st.scaled);
    st.scaledCenter = desc.center;
    st.shapeDirty = false;
    if (st.shape) st.shape->setUserPointer(c);
  }
  st.layer = go->layer;
  RecordAncestry(st.ancestry, go);
  st.attached = FindAttachedBody(c);
  if (!st.shape) return;  // nothing to collide with (e.g. a hull without points)

  // Solid colliders under a body become children of its compound. A trigger keeps an object of its
  // own even under a body, so that it can be tested separately.
  if (!c->isTrigger() && st.attached) {
    BodyState& bs = *st.attached->state_;
    // Pulls the body out and marks it dirty; the body loop in Flush then rebuilds it with this
    // child included.
    RemoveBodyFromWorld(st.attached);
    // Inserts by serial: with children 3 and 8, a collider with serial 5 goes between them.
    auto pos = std::lower_bound(bs.children.begin(), bs.children.end(), st.serial,
                                [](Collider* x, std::uint64_t s) { return x->state_->serial < s; });
    bs.children.insert(pos, c);
    st.body = st.attached;
    st.placed = true;
    return;
  }

  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.shape.get());
  st.object->setUserPointer(c);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  st.object->setCollisionFlags(flags);
  st.object->setFriction(kDefaultFriction);
  // For a collider with its own object this is the world pose of the shape's centre. For a
  // compound child, BuildBody stores the pose in the body frame instead, and SyncCollidersToBullet
  // compares accordingly.
  st.lastPos = t->TransformPoint(st.scaledCenter);
  st.lastRot = t->rotation();
  st.object->setWorldTransform(btTransform(ToBt(st.lastRot), ToBt(st.lastPos)));
  // Nothing moves a static collider but us; asleep, Bullet leaves its bounds alone. Triggers stay
  // awake: Bullet's compound test skips pairs where both sides sleep, and a sleeping body must
  // still be found inside a trigger.
  if (!c->isTrigger()) st.object->setActivationState(ISLAND_SLEEPING);
  dynamics_->addCollisionObject(st.object.get(), LayerBit(c),
                                static_cast<int>(LayerTable::CollisionMask(st.layer)));
  st.placed = true;
}

void PhysicsWorld::BuildBody(Rigidbody* b) {
  BodyState& bs = *b->state_;
  bs.dirty = false;
  if (bs.rb) return;
  Transform* t = b->transform();
  Vector3 pos = t->position();
  Quaternion rot = t->rotation();
  // A requested move that has not been carried out yet wins over the Transform, so a rebuild does
  // not lose it.
  if (bs.hasMovePosition) pos = bs.movePosition;
  if (bs.hasMoveRotation) rot = bs.moveRotation;

  // Children in the body frame, centre of mass from their volumes.
  struct Child {
    Vector3 pos;
    Quaternion rot;
    float volume;
  };
  std::vector<Child> kids;
  kids.reserve(bs.children.size());
  float totalVolume = 0;
  Vector3 weighted;
  for (Collider* c : bs.children) {
    Child k;
    RelativePose(c, c->state_->scaledCenter, b->gameObject(), k.pos, k.rot);
    c->state_->lastPos = k.pos;
    c->state_->lastRot = k.rot;
    k.volume = c->state_->scaled.volume;
    totalVolume += k.volume;
    weighted += k.pos * k.volume;
    kids.push_back(k);
  }
  // Average of the child centres weighted by volume: volume 1 at x = 0 and volume 3 at x = 4 give
  // x = 3. Without children it is the body's origin.
  bs.com = totalVolume > 0 ? weighted / totalVolume : Vector3{};

  bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(kids.size()));
  for (std::size_t i = 0; i < kids.size(); ++i) {
    // Bullet puts a body's origin at its centre of mass, so child poses are shifted by -com. The
    // child index has to equal the position in bs.children, because ColliderOf turns one into the
    // other.
    bs.compound->addChildShape(btTransform(ToBt(kids[i].rot), ToBt(kids[i].pos - bs.com)),
                               bs.children[i]->state_->shape.get());
    bs.children[i]->state_->childIndex = static_cast<int>(i);
  }

  const bool kinematic = b->isKinematic();
  // Bullet treats mass 0 as immovable, which suits a kinematic body; the lower bound keeps a
  // dynamic body from becoming static by accident.
  const float mass = kinematic ? 0.0f : std::max(b->mass(), 1e-7f);
  // Inertia about the centre of mass: each child's own inertia plus its offset (parallel axes).
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (kids.empty()) {
      // Without colliders the body spins like a solid cube of side 1, whose inertia is m/6 about
      // each axis.
      inertia = btVector3(1, 1, 1) * (mass / 6.0f);
    } else {
      btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
      for (std::size_t i = 0; i < kids.size(); ++i) {
        // Mass is shared by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5.
        float m =
            totalVolume > 0 ? mass * kids[i].volume / totalVolume : mass / static_cast<float>(kids.size());
        btVector3 local;
        bs.children[i]->state_->shape->calculateLocalInertia(m, local);
        btMatrix3x3 r(ToBt(kids[i].rot));
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        // Turns the child's diagonal inertia from its own axes into the body's axes.
        btMatrix3x3 rotated = r * diag * r.transpose();
        btVector3 d = ToBt(kids[i].pos - bs.com);
        // The parallel-axis term |d|^2 * I - d * dT, multiplied by m when summed. An offset of (2,
        // 0, 0) adds 4m about y and z and nothing about x.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d.dot(d) - d.z() * d.z());
        for (int row = 0; row < 3; ++row) sum[row] += rotated[row] + shift[row] * m;
      }
      // Bullet takes three inertia values along the body's axes, so just the diagonal of the sum
      // is passed on. The lower bound matters because Bullet reads a zero as an axis that cannot
      // turn.
      inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
      const float floor = mass * 1e-6f;
      inertia.setMax(btVector3(floor, floor, floor));
    }
  }

  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bs.compound.get(), inertia);
  info.m_friction = kDefaultFriction;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  float dt = Time::fixedDeltaTime;
  info.m_linearDamping = DampingFor(b->drag(), dt);
  info.m_angularDamping = DampingFor(b->angularDrag(), dt);
  // Transform position plus the rotated centre of mass gives the Bullet origin;
  // SyncBodiesFromBullet undoes this shift.
  btTransform world(ToBt(rot), ToBt(pos + rot * bs.com));
  info.m_startWorldTransform = world;
  bs.rb = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *bs.rb;
  rb.setUserPointer(b);
  rb.setWorldTransform(world);
  rb.setInterpolationWorldTransform(world);
  if (kinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body is kept from falling asleep while it is moved from outside.
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setLinearFactor(LinearFactorFor(b->constraints()));
    rb.setAngularFactor(AngularFactorFor(b->constraints()));
    // Restores the motion saved by RemoveBodyFromWorld. Multiplying by the factor zeroes the axes
    // that the constraints freeze.
    rb.setLinearVelocity(ToBt(bs.velocity) * rb.getLinearFactor());
    rb.setAngularVelocity(ToBt(bs.angularVelocity) * rb.getAngularFactor());
  }
  // Has to be set before addRigidBody, which otherwise gives the body the world's gravity.
  if (!b->useGravity()) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (b->collisionDetectionMode() != CollisionDetectionMode::Discrete && !kids.empty()) {
    btVector3 lo, hi;
    bs.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    // Half of the thinnest side. Bounds of 2 x 1 x 0.2 give r = 0.1 and a swept sphere of 0.08;
    // Bullet sweeps that sphere when the body moves farther than r in a step.
    float r = ext[ext.minAxis()];
    rb.setCcdMotionThreshold(r);
    rb.setCcdSweptSphereRadius(r * 0.8f);
  }

  // A Bullet body has one group and one mask, so the children's bits are merged: layers 0 and 3
  // give group 1 | 8 = 9.
  int group = 0;
  int mask = 0;
  for (Collider* c : bs.children) {
    group |= LayerBit(c);
    mask |= static_cast<int>(LayerTable::CollisionMask(c->state_->layer));
  }
  // With no children the mask stays 0, and PairFilter then rejects every pair for this body.
  if (bs.children.empty()) group = 1 << std::clamp(b->gameObject()->layer, 0, 31);
  dynamics_->addRigidBody(&rb, group, mask);
  if (!b->useGravity()) rb.setGravity(btVector3(0, 0, 0));

  // Records the pose just given to Bullet, so that SyncBodiesToBullet does not take it for an
  // outside change.
  bs.lastPos = pos;
  bs.lastRot = rot;
  bs.lastWritten = world;
  // A joint whose constraint is missing may have been waiting for this body, so it gets another
  // try. Flush runs its joint loop after the bodies, so that happens in the same pass.
  for (HingeJoint* j : joints_) {
    JointState& js = *j->state_;
    if (js.registered && !js.constraint) {
      js.pending = true;
      structureDirty_ = true;
    }
  }
}

// --- joints ---

namespace {

// Bullet's hinge turns about the z axis of its frame, so the axis becomes z and btPlaneSpace1
// supplies two perpendicular vectors. The constructor takes rows; listing the values this way puts
// x, y and z in the columns. The axis must not be zero, which BuildJoint rules out.
btMatrix3x3 BasisFromAxis(Vector3 axis) {
  btVector3 z = ToBt(axis).normalized();
  btVector3 x, y;
  btPlaneSpace1(z, x, y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// The body must have its Bullet body already.
btTransform BodyFrameOf(Rigidbody* body) {
  // The Transform frame of a body (its Bullet frame sits at the centre of mass).
  const BodyState& s = PhysicsWorld::StateOf(body);
  btTransform w = s.rb->getWorldTransform();
  return w * btTransform(btQuaternion::getIdentity(), -ToBt(s.com));
}

}  // namespace

void PhysicsWorld::BuildJoint(HingeJoint* j) {
  JointState& js = *j->state_;
  // Cleared before the early returns: a joint that cannot be built yet is not retried at each
  // Flush, but when BuildBody marks it again.
  js.pending = false;
  RemoveJointConstraint(j);
  Rigidbody* own = j->GetComponent<Rigidbody>();
  if (!own || !own->state_->registered) {
    if (!js.warned) {
      Debug::LogWarning("HingeJoint on '" + j->gameObject()->path() +
                        "' needs a Rigidbody on the same object");
      js.warned = true;
    }
    return;
  }
  if (!own->state_->rb) return;  // built with its body
  Rigidbody* other = j->connectedBody();
  // A joint connected to its own body is treated as attached to the world.
  if (other == own) other = nullptr;
  if (other && (!other->state_->registered || !other->state_->rb)) return;  // waits for it

  // A zero axis gives no hinge direction, so such a joint becomes a ball joint that holds only the
  // anchor point.
  const bool ballJoint = j->axis().sqrMagnitude() < 1e-12f;
  btTransform frameA(ballJoint ? btMatrix3x3::getIdentity() : BasisFromAxis(j->axis()),
                     ToBt(Vector3::Scale(j->anchor(), own->transform()->lossyScale())));
  btTransform ownFrame = BodyFrameOf(own);
  btTransform worldFrame = ownFrame * frameA;
  btTransform otherFrame = other ? BodyFrameOf(other) : btTransform::getIdentity();

  const int otherId = other ? other->GetInstanceID() : 0;
  // The connected frame is taken from the current poses only the first time, on request or when
  // the connected body changes. Other rebuilds reuse it; otherwise a door rebuilt while half open
  // would take that angle as its rest position.
  if (js.reanchor || !js.haveConnectedFrame || js.anchoredTo != otherId) {
    btTransform inOther = otherFrame.inverse() * worldFrame;
    if (j->autoConfigureConnectedAnchor || !j->connectedAnchorSet_) {
      j->connectedAnchor_ = FromBt(inOther.getOrigin());
      if (other) {
        Vector3 s = other->transform()->lossyScale();
        // connectedAnchor_ is kept in the other body's unscaled units: an offset of 3 under scale
        // 2 is stored as 1.5 and multiplied back below. A zero scale gives 0 instead of a division
        // by zero.
        auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        j->connectedAnchor_ = {d(j->connectedAnchor_.x, s.x), d(j->connectedAnchor_.y, s.y),
                               d(j->connectedAnchor_.z, s.z)};
      }
    }
    js.connectedBasis = FromBt(inOther.getRotation());
    js.haveConnectedFrame = true;
    js.anchoredTo = otherId;
    js.reanchor = false;
  }
  Vector3 anchorB = j->connectedAnchor_;
  if (other) anchorB = Vector3::Scale(anchorB, other->transform()->lossyScale());
  btTransform frameB(ToBt(js.connectedBasis), ToBt(anchorB));

  // Frames relative to the Bullet bodies' centres of mass.
  btTransform comA(btQuaternion::getIdentity(), ToBt(own->state_->com));
  btTransform comB =
      other ? btTransform(btQuaternion::getIdentity(), ToBt(other->state_->com)) : btTransform::getIdentity();
  btRigidBody& rbA = *own->state_->rb;
  // Without a connected body the joint hangs on Bullet's shared fixed body, so its frame B is in
  // world space.
  btRigidBody& rbB = other ? *other->state_->rb : btTypedConstraint::getFixedBody();
  btTransform inA = comA.inverse() * frameA;
  btTransform inB = comB.inverse() * frameB;
  if (ballJoint) {
    auto ball = std::make_unique<btPoint2PointConstraint>(rbA, rbB, inA.getOrigin(), inB.getOrigin());
    // Bullet's default error reduction lets a swinging ball joint stretch by centimetres.
    ball->setParam(BT_CONSTRAINT_ERP, 0.8f, -1);
    js.constraint = std::move(ball);
  } else {
    auto hinge = std::make_unique<btHingeConstraint>(rbA, rbB, inA, inB);
    if (j->useLimits()) {
      const float deg = 3.14159265f / 180.0f;
      hinge->setLimit(j->limits().min * deg, j->limits().max * deg);
    }
    js.constraint = std::move(hinge);
  }
  js.constraint->setUserConstraintPtr(j);
  js.a = &rbA;
  js.b = other ? &rbB : nullptr;
  // Bullet's second argument disables collisions between the linked bodies, hence the negation.
  dynamics_->addConstraint(js.constraint.get(), !j->enableCollision());
  // A sleeping body would not react to its new constraint.
  rbA.activate(true);
  if (other) rbB.activate(true);
}

// --- the step ---

int PhysicsWorld::LayerBit(const Collider* c) { return 1 << std::clamp(c->gameObject()->layer, 0, 31); }

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) {
  if (!obj) return nullptr;
  // The user pointer is a Rigidbody on a rigid body and a Collider on a plain object, so the kind
  // must be known before the cast.
  if (const btRigidBody* rb = btRigidBody::upcast(obj)) {
    auto* body = static_cast<Rigidbody*>(rb->getUserPointer());
    if (!body) return nullptr;
    const auto& kids = body->state_->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(kids.size()))
      return kids[static_cast<std::size_t>(childIndex)];
    // Without a valid index the answer is clear only if the body has a single child; otherwise the
    // result is null and callers skip the contact.
    return kids.size() == 1 ? kids[0] : nullptr;
  }
  return static_cast<Collider*>(obj->getUserPointer());
}

// Contact tests hand over the leaf shape, whose user pointer names the collider directly, even
// inside a compound. The compound itself is excluded and falls back on the object.
Collider* PhysicsWorld::ColliderOfShape(const btCollisionObject* obj, const btCollisionShape* shape) {
  if (shape && shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE && shape->getUserPointer())
    return static_cast<Collider*>(shape->getUserPointer());
  return ColliderOf(obj, -1);
}

const btCollisionObject* PhysicsWorld::BulletObjectOf(const Collider* c) {
  const ColliderState& st = *c->state_;
  if (st.object) return st.object.get();
  return st.body ? st.body->state_->rb.get() : nullptr;
}

// Prefers the pose Bullet holds. A collider that is not in Bullet at the moment gets its pose from
// the Transform.
btTransform PhysicsWorld::ShapeTransform(const Collider* c) {
  const ColliderState& st = *c->state_;
  if (st.object) return st.object->getWorldTransform();
  if (st.body && st.childIndex >= 0) {
    const BodyState& bs = *st.body->state_;
    if (bs.rb && bs.compound)
      return bs.rb->getWorldTransform() * bs.compound->getChildTransform(st.childIndex);
  }
  Transform* t = c->transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(st.scaledCenter)));
}

void PhysicsWorld::SyncCollidersToBullet(bool triggersOnly) {
  for (Collider* c : colliders_) {
    ColliderState& st = *c->state_;
    if (!st.placed) continue;
    if (triggersOnly && (!st.object || !c->isTrigger())) continue;
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    // A change of layer, parents or scale affects filters, attachment or shape, so the collider is
    // placed afresh instead of moved. Detach leaves colliders_ itself unchanged, so the loop can
    // go on.
    if (go->layer != st.layer || !SameAncestry(st.ancestry, go) || t->lossyScale() != st.builtScale) {
      Detach(c);
      continue;
    }
    if (st.object) {
      Vector3 pos = t->TransformPoint(st.scaledCenter);
      Quaternion rot = t->rotation();
      if (pos != st.lastPos || rot != st.lastRot) {
        st.lastPos = pos;
        st.lastRot = rot;
        st.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        // Needed because Bullet is told not to refresh the bounds of all objects by itself.
        dynamics_->updateSingleAabb(st.object.get());
      }
    } else if (st.body && go != st.body->gameObject() && st.childIndex >= 0) {
      // A collider below the body's object can move relative to it. Its pose is compared in the
      // body frame, so the body's own travel does not count as a change. Subtracting com keeps the
      // child in line with the Bullet origin.
      BodyState& bs = *st.body->state_;
      if (!bs.compound) continue;
      Vector3 pos;
      Quaternion rot;
      RelativePose(c, st.scaledCenter, st.body->gameObject(), pos, rot);
      if (pos != st.lastPos || rot != st.lastRot) {
        st.lastPos = pos;
        st.lastRot = rot;
        bs.compound->updateChildTransform(st.childIndex, btTransform(ToBt(rot), ToBt(pos - bs.com)), true);
        if (bs.rb) dynamics_->updateSingleAabb(bs.rb.get());
      }
    }
  }
}

void PhysicsWorld::SyncBodiesToBullet(float dt) {
  for (Rigidbody* b : bodies_) {
    BodyState& bs = *b->state_;
    if (!bs.rb) continue;
    btRigidBody& rb = *bs.rb;
    Transform* t = b->transform();
    Vector3 pos = bs.hasMovePosition ? bs.movePosition : t->position();
    Quaternion rot = bs.hasMoveRotation ? bs.moveRotation : t->rotation();
    // The Transform differs from the last synced pose only if something outside the step moved it,
    // or if a move was requested.
    if (pos != bs.lastPos || rot != bs.lastRot) {
      btTransform world(ToBt(rot), ToBt(pos + rot * bs.com));
      rb.setWorldTransform(world);
      // A dynamic body is teleported, so its interpolation pose follows at once. For a kinematic
      // one the old interpolation pose stays, and Bullet works out the body's velocity from the
      // difference.
      if (!b->isKinematic()) {
        rb.setInterpolationWorldTransform(world);
        rb.activate(true);
      }
      dynamics_->updateSingleAabb(&rb);
      bs.lastPos = pos;
      bs.lastRot = rot;
      bs.lastWritten = world;
    }
    if (!b->isKinematic()) {
      bool push = false;
      if (bs.pendingForce != Vector3{}) {
        rb.applyCentralForce(ToBt(bs.pendingForce));
        push = true;
      }
      if (bs.pendingTorque != Vector3{}) {
        rb.applyTorque(ToBt(bs.pendingTorque));
        push = true;
      }
      // Accelerations change the velocity directly and so ignore mass: 10 m/s^2 over 0.02 s adds
      // 0.2 m/s. Forces and torques above are left to Bullet, which divides by mass and inertia.
      if (bs.pendingAcceleration != Vector3{}) {
        rb.setLinearVelocity(rb.getLinearVelocity() +
                             ToBt(bs.pendingAcceleration * dt) * rb.getLinearFactor());
        push = true;
      }
      if (bs.pendingAngularAcceleration != Vector3{}) {
        rb.setAngularVelocity(rb.getAngularVelocity() +
                              ToBt(bs.pendingAngularAcceleration * dt) * rb.getAngularFactor());
        push = true;
      }
      if (push) rb.activate(true);
      // Comes after the pushes, so a sleep request wins over forces given in the same step.
      if (bs.wantsSleep) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(ISLAND_SLEEPING);
      }
    }
    // Cleared for kinematic bodies too, so old requests do not take effect if the body turns
    // dynamic later.
    bs.wantsSleep = false;
    bs.pendingForce = bs.pendingTorque = bs.pendingAcceleration = bs.pendingAngularAcceleration = Vector3{};
    bs.preStepVelocity = FromBt(rb.getLinearVelocity());
  }
}

void PhysicsWorld::SyncBodiesFromBullet() {
  // Parents first: writing a body's world pose moves the bodies below it in the hierarchy, which
  // then take their own pose relative to the parent's new one (a ship and its oars).
  writeOrder_.clear();
  for (Rigidbody* b : bodies_) {
    int depth = 0;
    for (const GameObject* go = b->gameObject()->parentObject(); go; go = go->parentObject()) ++depth;
    writeOrder_.emplace_back(depth, b);
  }
  auto shallower = [](const auto& x, const auto& y) { return x.first < y.first; };
  // Usually already in order (bodies at the root); a stable sort would still take a buffer.
  if (!std::is_sorted(writeOrder_.begin(), writeOrder_.end(), shallower))
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(), shallower);
  for (auto& entry : writeOrder_) {
    Rigidbody* b = entry.second;
    BodyState& bs = *b->state_;
    if (!bs.rb) continue;
    btRigidBody& rb = *bs.rb;
    Transform* t = b->transform();
    // Bullet does not move kinematic bodies, so just a requested move is written to the Transform.
    if (b->isKinematic()) {
      if (bs.hasMovePosition || bs.hasMoveRotation) {
        t->SetPositionAndRotation(bs.lastPos, bs.lastRot);
        // Reads the pose back because writing it through a parent's transform can round it;
        // comparing against the unrounded values would look like an outside move at the next step.
        bs.lastPos = t->position();
        bs.lastRot = t->rotation();
      }
      bs.hasMovePosition = bs.hasMoveRotation = false;
      continue;
    }
    bs.hasMovePosition = bs.hasMoveRotation = false;
    float maxW = b->maxAngularVelocity();
    // A negative maximum means no limit. Scaling the whole vector keeps the spin axis: 14 rad/s
    // with a limit of 7 is multiplied by 0.5.
    if (maxW >= 0) {
      btVector3 w = rb.getAngularVelocity();
      float len = w.length();
      if (len > maxW && len > 0) rb.setAngularVelocity(w * (maxW / len));
    }
    const btTransform& world = rb.getWorldTransform();
    // Bullet left this body where it was, so the Transform is not rewritten.
    if (world == bs.lastWritten) continue;
    bs.lastWritten = world;
    Quaternion rot = FromBt(world.getRotation());
    Vector3 pos = FromBt(world.getOrigin()) - rot * bs.com;
    t->SetPositionAndRotation(pos, rot);
    bs.lastPos = t->position();
    bs.lastRot = t->rotation();
  }
}

// Collider sync may detach shapes, so Flush follows it; forces need finished Bullet bodies, so the
// body sync comes after Flush. The raised busy count keeps the world from being released
// meanwhile.
void PhysicsWorld::Step(float dt) {
  ++busy;
  SyncCollidersToBullet(false);
  Flush();
  SyncBodiesToBullet(dt);
  auto start = std::chrono::steady_clock::now();
  // With zero substeps Bullet advances once by exactly dt, without collecting leftover time.
  dynamics_->stepSimulation(dt, 0, dt);
  lastBulletSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++totalSteps;
  GatherContacts();
  SyncBodiesFromBullet();
  --busy;
}

// --- contacts and triggers ---

void PhysicsWorld::GatherContacts() {
  // Every point first, then grouped by collider pair: resting props keep their manifolds with the
  // floor, so a level holds hundreds of pairs and a search per point would grow with its square.
  stepPoints_.clear();
  auto pairLess = [](const ContactPair& x, const ContactPair& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // Bullet keeps a manifold while the bounds overlap, even if nothing touches.
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Neither side awake: Bullet left the manifold alone this step. A pair that was already
    // touching only needs to be known to go on touching; its points are not read (the bulk of a
    // level at rest). Only where each side is a single collider, so the pair is the manifold's.
    if (!o0->isActive() && !o1->isActive()) {
      Collider* c0 = ColliderOf(o0, -1);
      Collider* c1 = ColliderOf(o1, -1);
      if (c0 && c1 && c0 != c1) {
        ContactPair key{std::min(c0->GetInstanceID(), c1->GetInstanceID()),
                        std::max(c0->GetInstanceID(), c1->GetInstanceID())};
        // A sleeping pair that is not known yet goes on to the full reading below.
        if (std::binary_search(contactPairs_.begin(), contactPairs_.end(), key, pairLess)) {
          PointRecord r;
          r.lo = key.lo;
          r.hi = key.hi;
          r.order = static_cast<int>(stepPoints_.size());
          r.carried = true;
          r.point.thisCollider = c0->GetInstanceID() == key.lo ? c0 : c1;
          r.point.otherCollider = c0->GetInstanceID() == key.lo ? c1 : c0;
          stepPoints_.push_back(r);
          continue;
        }
      }
    }
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      int id0 = c0->GetInstanceID(), id1 = c1->GetInstanceID();
      // The collider with the lower id is a. If body0 has id 12 and body1 has id 5, a is body1 and
      // the normal must be flipped.
      const bool aIsBody0 = id0 < id1;
      PointRecord r;
      r.lo = std::min(id0, id1);
      r.hi = std::max(id0, id1);
      r.order = static_cast<int>(stepPoints_.size());
      // Bullet's normal points from body1 towards body0; ours from b towards a.
      r.point.normal = FromBt(pt.m_normalWorldOnB) * (aIsBody0 ? 1.0f : -1.0f);
      r.point.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      r.point.thisCollider = aIsBody0 ? c0 : c1;
      r.point.otherCollider = aIsBody0 ? c1 : c0;
      r.point.separation = pt.getDistance();
      r.appliedImpulse = pt.getAppliedImpulse();
      stepPoints_.push_back(r);
    }
  }
  // Within a pair the points keep Bullet's order, so sums come out the same bit for bit.
  std::sort(stepPoints_.begin(), stepPoints_.end(), [](const PointRecord& x, const PointRecord& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.order < y.order;
  });
  stepContacts_.clear();
  for (std::size_t i = 0; i < stepPoints_.size(); ++i) {
    const PointRecord& r = stepPoints_[i];
    // Sorting put the points of a pair side by side, so a change of key starts a new entry. Four
    // points of pair (4, 9) followed by one of (4, 12) give first 0, count 4 and first 4, count 1.
    if (stepContacts_.empty() || stepContacts_.back().lo != r.lo || stepContacts_.back().hi != r.hi) {
      ContactInfo ci;
      ci.lo = r.lo;
      ci.hi = r.hi;
      ci.a = r.point.thisCollider;
      ci.b = r.point.otherCollider;
      ci.first = i;
      ci.minDistance = r.point.separation;
      stepContacts_.push_back(ci);
    }
    ContactInfo& ci = stepContacts_.back();
    if (r.carried) continue;
    ++ci.count;
    ci.impulse += r.point.normal * r.appliedImpulse;
    ci.minDistance = std::min(ci.minDistance, r.point.separation);
  }
}

// Erasing keeps the remaining entries in order, which the binary searches rely on. stepPoints_ is
// left untouched so that first and count still fit the other pairs.
void PhysicsWorld::PurgePairs(int id) {
  std::erase_if(triggerPairs_, [id](const TriggerPair& p) { return p.lo == id || p.hi == id; });
  std::erase_if(contactPairs_, [id](const ContactPair& p) { return p.lo == id || p.hi == id; });
  std::erase_if(stepContacts_, [id](const ContactInfo& p) { return p.lo == id || p.hi == id; });
}

// False for a destroyed collider and for one that has left the world.
bool PhysicsWorld::LiveInWorld(const Ref<Collider>& c) const {
  Collider* p = c.get();
  return p && p->state_->registered;
}

namespace {

// Collects the colliders touching one trigger during contactTest, each listed once.
struct TriggerProbe : btCollisionWorld::ContactResultCallback {
  Collider* trigger = nullptr;
  const btCollisionObject* self = nullptr;
  Rigidbody* triggerBody = nullptr;
  int triggerLayer = 0;
  std::vector<Collider*>* found = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
    if (!(m_collisionFilterGroup & proxy->m_collisionFilterMask)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Rigidbody* otherBody = nullptr;
    if (const btRigidBody* rb = btRigidBody::upcast(obj)) {
      otherBody = static_cast<Rigidbody*>(rb->getUserPointer());
    } else if (auto* oc = static_cast<Collider*>(obj->getUserPointer())) {
      // A plain object can still belong to a body: a trigger below a Rigidbody has its own object.
      otherBody = oc->attachedRigidbody();
    }
    // A pair needs a body on at least one side, and a body's triggers ignore its own colliders.
    if (!triggerBody && !otherBody) return false;
    if (triggerBody && otherBody == triggerBody) return false;
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points that are close but not yet touching; these have a positive
    // distance.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
    Collider* oc = PhysicsWorld::ColliderOfShape(other->getCollisionObject(), other->getCollisionShape());
    if (!oc || oc == trigger) return 0;
    // A body's group and mask merge the layers of its children, so the layer of the collider
    // actually touched is checked here.
    if (!LayerTable::Collides(triggerLayer, oc->gameObject()->layer)) return 0;
    if (std::find(found->begin(), found->end(), oc) == found->end()) found->push_back(oc);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::DispatchTriggers() {
  ++busy;
  // The step may have moved bodies and the triggers below them, so trigger poses are brought up to
  // date before testing.
  SyncCollidersToBullet(true);
  Flush();

  std::vector<TriggerPair> now;
  std::vector<Collider*> found;
  for (Collider* c : colliders_) {
    ColliderState& st = *c->state_;
    if (!c->isTrigger() || !st.object) continue;
    found.clear();
    TriggerProbe probe;
    probe.trigger = c;
    probe.self = st.object.get();
    probe.triggerBody = st.attached;
    probe.triggerLayer = st.layer;
    probe.found = &found;
    probe.m_collisionFilterGroup = LayerBit(c);
    probe.m_collisionFilterMask = static_cast<int>(LayerTable::CollisionMask(st.layer));
    dynamics_->contactTest(st.object.get(), probe);
    for (Collider* o : found) {
      int id0 = c->GetInstanceID(), id1 = o->GetInstanceID();
      TriggerPair p;
      p.lo = std::min(id0, id1);
      p.hi = std::max(id0, id1);
      p.a = id0 < id1 ? c : o;
      p.b = id0 < id1 ? o : c;
      now.push_back(p);
    }
  }
  auto less = [](const TriggerPair& x, const TriggerPair& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  };
  auto same = [](const TriggerPair& x, const TriggerPair& y) { return x.lo == y.lo && x.hi == y.hi; };
  std::sort(now.begin(), now.end(), less);
  // Two touching triggers find each other, which gives the same pair twice. unique needs the
  // sorted order, as do the set differences below.
  now.erase(std::unique(now.begin(), now.end(), same), now.end());

  std::vector<TriggerPair> exits, enters;
  // Pairs held before but not now are exits, and the reverse are enters. Old {1-2, 3-4} and new
  // {3-4, 5-6} give exit 1-2 and enter 5-6.
  std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), now.begin(), now.end(),
                      std::back_inserter(exits), less);
  std::set_difference(now.begin(), now.end(), triggerPairs_.begin(), triggerPairs_.end(),
                      std::back_inserter(enters), less);
  // Stored before the callbacks run, so a collider removed by one of them is purged from the new
  // list.
  triggerPairs_ = now;

  auto deliver = [this](const TriggerPair& p, bool enter) {
    auto sideCall = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
      // Checked again for each side, since an earlier callback may have removed either collider.
      if (!LiveInWorld(self) || !LiveInWorld(other)) return;
      ForEachRecipient(self.get(), [&](Component* comp) {
        Collider* o = other.get();
        if (!o || !LiveInWorld(other)) return;
        if (enter)
          comp->OnTriggerEnter(o);
        else
          comp->OnTriggerExit(o);
      });
    };
    sideCall(p.a, p.b);
    sideCall(p.b, p.a);
  };
  for (auto& p : exits) deliver(p, false);
  for (auto& p : enters) deliver(p, true);
  --busy;
}

void PhysicsWorld::DispatchCollisions() {
  ++busy;
  // stepContacts_ and contactPairs_ are both sorted by pair.
  auto less = [](const ContactPair& x, const ContactPair& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  };
  std::vector<ContactPair> now;
  std::vector<const ContactInfo*> enters;
  for (const ContactInfo& ci : stepContacts_) {
    if (!LiveInWorld(ci.a) || !LiveInWorld(ci.b)) continue;
    bool was =
        std::binary_search(contactPairs_.begin(), contactPairs_.end(), ContactPair{ci.lo, ci.hi}, less);
    // Enter needs real touch; an existing contact lasts while Bullet keeps its points.
    if (!was && ci.minDistance > 0) continue;
    now.push_back({ci.lo, ci.hi});
    if (!was) enters.push_back(&ci);
  }
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
  for (const ContactPair& p : contactPairs_) {
    if (std::binary_search(now.begin(), now.end(), p, less)) continue;
    // The keys hold ids only, and a collider destroyed in the meantime is not found; its exit is
    // dropped.
    auto* a = dynamic_cast<Collider*>(Object::FindByInstanceID(p.lo));
    auto* b = dynamic_cast<Collider*>(Object::FindByInstanceID(p.hi));
    if (a && b && a->state_->registered && b->state_->registered) exits.emplace_back(a, b);
  }
  contactPairs_ = std::move(now);
  // Copies: callbacks may change the world (and stepContacts_ with it).
  struct Enter {
    ContactInfo ci;
    std::vector<ContactPoint> points;
  };
  std::vector<Enter> enterCopies;
  for (const ContactInfo* ci : enters) {
    Enter e{*ci, {}};
    for (std::size_t k = 0; k < ci->count; ++k) e.points.push_back(stepPoints_[ci->first + k].point);
    enterCopies.push_back(std::move(e));
  }

  auto makeCollision = [](Collider* self, Collider* other, const std::vector<ContactPoint>* points,
                          bool selfIsA, Vector3 impulseOnA) {
    Collision col;
    col.collider = other;
    col.gameObject = other->gameObject();
    col.rigidbody = other->attachedRigidbody();
    col.transform = other->transform();
    col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    // The stored impulse acts on a, so b receives the opposite one.
    col.impulse = selfIsA ? impulseOnA : impulseOnA * -1.0f;
    if (points)
      for (ContactPoint cp : *points) {
        // Points are stored as a sees them; for b the normal turns round and the two colliders
        // swap places.
        if (!selfIsA) {
          cp.normal = cp.normal * -1.0f;
          std::swap(cp.thisCollider, cp.otherCollider);
        }
        col.contacts.push_back(cp);
      }
    return col;
  };

  for (auto& [aRef, bRef] : exits) {
    for (int side = 0; side < 2; ++side) {
      Ref<Collider> self = side == 0 ? aRef : bRef, other = side == 0 ? bRef : aRef;
      if (!LiveInWorld(self) || !LiveInWorld(other)) break;
      Collision col = makeCollision(self.get(), other.get(), nullptr, side == 0, Vector3{});
      ForEachRecipient(self.get(), [&](Component* comp) {
        if (LiveInWorld(other)) comp->OnCollisionExit(col);
      });
    }
  }
  for (Enter& enter : enterCopies) {
    const ContactInfo& ci = enter.ci;
    // Relative velocity from before the step: after it the solver has already stopped the bodies.
    Vector3 va, vb;
    if (Rigidbody* ra = ci.a.get() ? ci.a->attachedRigidbody() : nullptr) va = ra->state_->preStepVelocity;
    if (Rigidbody* rbb = ci.b.get() ? ci.b->attachedRigidbody() : nullptr) vb = rbb->state_->preStepVelocity;
    for (int side = 0; side < 2; ++side) {
      Ref<Collider> self = side == 0 ? ci.a : ci.b, other = side == 0 ? ci.b : ci.a;
      if (!LiveInWorld(self) || !LiveInWorld(other)) break;
      Collision col = makeCollision(self.get(), other.get(), &enter.points, side == 0, ci.impulse);
      // Replaces the value from makeCollision but keeps its sense, other minus self: a moving at 3
      // towards a resting b sees -3, and b sees 3.
      col.relativeVelocity = side == 0 ? vb - va : va - vb;
      ForEachRecipient(self.get(), [&](Component* comp) {
        if (LiveInWorld(other)) comp->OnCollisionEnter(col);
      });
    }
  }
  --busy;
}

}  // namespace engine
