/*
 * Connects a collider component to the shared physics world and answers geometric questions about
 * its shape. Enabling adds it to the world; disabling takes it out and then lets the world go if
 * it is empty. Trigger and shape changes are passed on to the world only while the collider is
 * registered. ClosestPoint and Raycast build on SignedDistance, which works out spheres, boxes and
 * capsules itself and leaves convex hulls to Bullet.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/GameObject.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using Kind = Collider::ShapeDesc::Kind;

// Signed distance from a point in the shape's local frame; `n` is the outward normal there.
float LocalSignedDistance(const ScaledShape& s, const btVector3& q, btVector3& n) {
  switch (s.kind) {
    case Kind::Sphere: {
      float len = q.length();
      // At the very centre no direction is nearest, so up stands in and the division by zero is
      // avoided.
      n = len > 1e-9f ? q / len : btVector3(0, 1, 0);
      return len - s.radius;
    }
    case Kind::Box: {
      // Distance past the face on each axis, negative while within it. For half extents of 1 and q
      // = (2, 0.5, 0), d is (1, -0.5, -1), so only x counts as outside and the distance is 1.
      btVector3 d(std::fabs(q.x()) - s.halfExtents.x(), std::fabs(q.y()) - s.halfExtents.y(),
                  std::fabs(q.z()) - s.halfExtents.z());
      btVector3 outside(std::max(d.x(), 0.0f), std::max(d.y(), 0.0f), std::max(d.z(), 0.0f));
      float out = outside.length();
      if (out > 0) {
        n = btVector3(std::copysign(outside.x(), q.x()), std::copysign(outside.y(), q.y()),
                      std::copysign(outside.z(), q.z())) /
            out;
        return out;
      }
      // Inside, the largest (least negative) value belongs to the nearest face: d = (-0.1, -0.5,
      // -1) picks x with distance -0.1.
      int axis = d.maxAxis();
      n = btVector3(0, 0, 0);
      n[axis] = q[axis] >= 0 ? 1.0f : -1.0f;
      return d[axis];
    }
    case Kind::Capsule: {
      btVector3 c(0, 0, 0);
      // Nearest point on the segment between the cap centres; from there the capsule measures like
      // a sphere.
      c[s.axis] = std::clamp(q[s.axis], -s.halfHeight, s.halfHeight);
      btVector3 v = q - c;
      float len = v.length();
      if (len > 1e-9f) {
        n = v / len;
      } else {
        n = btVector3(0, 0, 0);
        // On the segment itself every perpendicular is equally near, so the next axis is taken.
        n[(s.axis + 1) % 3] = 1;
      }
      return len - s.radius;
    }
    case Kind::ConvexHull:
    case Kind::None:
      break;
  }
  n = btVector3(0, 1, 0);
  // Infinity means no distance is known for this kind; SignedDistance turns it into false.
  return SIMD_INFINITY;
}

struct SingleRay : btCollisionWorld::RayResultCallback {
  btVector3 normal;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Bullet may report the normal in the object's own frame, which has to be rotated into world
    // space.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

Signal<Collider*>& Collider::added() {
  // Never deleted, so the signal can still be used while other statics are being destroyed.
  static auto* s = new Signal<Collider*>();
  return *s;
}

Signal<Collider*>& Collider::removed() {
  static auto* s = new Signal<Collider*>();
  return *s;
}

Collider::Collider() : state_(std::make_unique<ColliderState>()) {}

Collider::~Collider() {
  // Only for a collider destroyed while still registered, so that the world is not left with a
  // dangling pointer.
  if (state_->registered)
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
      w->RemoveCollider(this);
      PhysicsWorld::ReleaseIfEmpty();
    }
}

void Collider::OnEnable() { PhysicsWorld::Acquire().AddCollider(this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this);
  PhysicsWorld::ReleaseIfEmpty();
}

void Collider::SetIsTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  // A solid collider and a trigger are different things to the world: leave and come back, so
  // pairs found as one kind are not carried over as the other.
  if (state_->registered)
    if (PhysicsWorld* w = PhysicsWorld::Get()) {
      w->RemoveCollider(this);
      w->AddCollider(this);
    }
}

void Collider::ShapeChanged() {
  // Marked even outside the world, so a change made while unregistered is not lost.
  state_->shapeDirty = true;
  if (state_->registered)
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Invalidate(this);
}

bool Collider::inWorld() const { return state_->registered && state_->placed; }

Rigidbody* Collider::attachedRigidbody() const {
  // A settled registration already knows its body. Otherwise the walk below starts at the
  // collider's own object and takes the first body up the hierarchy that is in the world.
  if (state_->registered && !state_->pending) return state_->attached;
  if (!gameObject() || !gameObject()->activeInHierarchy()) return nullptr;
  for (const GameObject* go = gameObject(); go; go = go->parentObject())
    if (auto* rb = go->GetComponent<Rigidbody>(); rb && rb->inWorld()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  // Without a placed shape the bounds are a zero-size box at the object's position.
  if (!inWorld()) return Bounds(transform() ? transform()->position() : Vector3{}, Vector3{});
  btVector3 lo, hi;
  state_->shape->getAabb(PhysicsWorld::ShapeTransform(this), lo, hi);
  return Bounds(FromBt((lo + hi) * 0.5f), FromBt(hi - lo));
}

bool Collider::SignedDistance(Vector3 point, float& distance, Vector3& normal) const {
  if (!inWorld()) return false;
  const ColliderState& st = *state_;
  btTransform tr = PhysicsWorld::ShapeTransform(this);
  btVector3 p = ToBt(point);
  if (st.scaled.kind == Kind::ConvexHull) {
    btGjkEpaSolver2::sResults res;
    auto* hull = static_cast<const btConvexShape*>(st.shape.get());
    float d = btGjkEpaSolver2::SignedDistance(p, 0, hull, tr, res);
    // Bullet returns infinity when it finds no answer; the outputs are then left untouched.
    if (d >= SIMD_INFINITY) return false;
    distance = d;
    normal = FromBt(res.normal);
    return true;
  }
  btVector3 n;
  // The local distance is returned unchanged as a world distance, which holds only while the shape
  // transform carries no scale.
  distance = LocalSignedDistance(st.scaled, tr.invXform(p), n);
  normal = FromBt(tr.getBasis() * n);
  return distance < SIMD_INFINITY;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  float d;
  Vector3 n;
  // A point inside or on the shape is its own closest point, as is any point when no distance can
  // be had.
  if (!SignedDistance(position, d, n) || d <= 0) return position;
  // Steps back along the outward normal: for a unit sphere at the origin, (3, 0, 0) has d = 2 and
  // gives (1, 0, 0).
  return position - n * d;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // Written as a negated comparison so that a NaN distance is refused too.
  if (!inWorld() || !(maxDistance > 0)) return false;
  float d;
  Vector3 n;
  // Capped so that an infinite range still gives a finite end point for the cast.
  float length = std::min(maxDistance, 1e6f);
  // Rays leave a collider they start in without hitting it; one that stops short of the nearest
  // surface point cannot reach the (convex) shape, and the distance is much cheaper than the cast
  // (Bullet's cast meets a surface up to a fraction of a millimetre early, hence the slack).
  constexpr float kSlack = 1e-3f;
  // When SignedDistance has no answer the cast still runs and decides.
  if (SignedDistance(ray.origin, d, n) && (d < 0 || d > length + kSlack)) return false;
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * length);
  const ColliderState& st = *state_;
  const btCollisionObject* obj = PhysicsWorld::BulletObjectOf(this);
  if (!obj) return false;
  SingleRay cb;
  btCollisionWorld::rayTestSingle(
      btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
      const_cast<btCollisionObject*>(obj), st.shape.get(), PhysicsWorld::ShapeTransform(this), cb);
  if (!cb.hasHit()) return false;
  // The fraction is of the capped length: 0.25 of 8 is a distance of 2.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ray.GetPoint(hit.distance);
  hit.normal = FromBt(cb.normal.normalized());
  hit.collider = const_cast<Collider*>(this);
  return true;
}

// These three accept a hit without a collider and return null for it.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

void Collider::Reflect(FieldTable<Collider>& t) {
  t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

}  // namespace engine
