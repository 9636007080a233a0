/*
 * Answers ray, sphere and box queries against the physics world and forwards gravity and layer
 * settings. A query first flushes pending changes in the world, then lets Bullet walk the
 * candidates: a body's group bits give a coarse filter, and Accepts checks each collider's own
 * layer and trigger flag. Ray and sphere casts share one path for closest-hit and all-hits modes,
 * with KeepHit deciding what is stored, and come back sorted by distance. Without a world, queries
 * find nothing.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Held outside the world, so gravity can be set and read while no world exists.
Vector3& GravityValue() {
  static Vector3 g{0, -9.81f, 0};
  return g;
}

// Caps infinite distances. Infinity times a zero direction component would be NaN and spoil the
// end point of the cast.
constexpr float kMaxQueryDistance = 1e6f;

bool WantTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// A body's broadphase group is the union of its colliders' layers: a coarse test, refined per
// collider below.
bool GroupMatches(const btBroadphaseProxy* proxy, int mask) {
  return (proxy->m_collisionFilterGroup & mask) != 0;
}

// The final say on a collider. The clamp keeps the shift within 0 to 31; a collider on layer 9
// passes when the mask has bit 512.
bool Accepts(const Collider* c, int mask, bool triggers) {
  if (!c || !c->inWorld()) return false;
  if (!((1 << std::clamp(c->gameObject()->layer, 0, 31)) & mask)) return false;
  return triggers || !c->isTrigger();
}

// Flushing first makes the query see changes made since the last step. Null when there is no
// world, which callers must check.
PhysicsWorld* ReadyWorld() {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (w) w->Flush();
  return w;
}

// A closest-hit query keeps only the nearest hit and narrows the search to it; an all-hits query
// keeps the nearest hit of each collider.
btScalar KeepHit(std::vector<RaycastHit>& hits, const RaycastHit& hit, bool all, btScalar fraction,
                 btScalar& closestFraction) {
  // The earlier hit is replaced without comparing distances, which relies on Bullet reporting only
  // hits nearer than the current closest fraction.
  if (!all) {
    hits.assign(1, hit);
    closestFraction = fraction;
    return fraction;
  }
  // One collider can be reported more than once, so hits are merged by collider and the shorter
  // distance stays. The closest fraction is returned unchanged, so Bullet keeps looking along the
  // full length.
  auto it =
      std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == hit.collider; });
  if (it == hits.end())
    hits.push_back(hit);
  else if (hit.distance < it->distance)
    *it = hit;
  return closestFraction;
}

// Collects ray hits. `direction` must be of unit length and `length` must match the segment given
// to rayTest, as distances and points are computed from them.
struct RayQuery : btCollisionWorld::RayResultCallback {
  int mask = 0;
  bool triggers = true;
  bool all = false;
  Vector3 origin, direction;
  float length = 0;
  std::vector<RaycastHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 stands for no
    // child information.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
    // Returning the current fraction leaves the search as wide as before, so a rejected collider
    // does not hide one behind it.
    if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
    float d;
    Vector3 n;
    // A ray that starts inside a collider does not hit that collider; one starting exactly on the
    // surface (distance 0) is not excluded here.
    if (c->SignedDistance(origin, d, n) && d < 0) return m_closestHitFraction;
    RaycastHit hit;
    // The fraction runs from 0 to 1 along the segment: 0.25 on a ray of length 40 is a distance of
    // 10.
    hit.distance = r.m_hitFraction * length;
    hit.point = origin + direction * hit.distance;
    // A local normal needs only the object's rotation, not its position, so the basis is applied
    // instead of the whole transform.
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = FromBt(normal.normalized());
    hit.collider = c;
    m_collisionObject = r.m_collisionObject;
    return KeepHit(hits, hit, all, r.m_hitFraction, m_closestHitFraction);
  }
};

// The sphere counterpart of RayQuery. `skip` names colliders that already overlap the start, which
// SphereHits deals with itself; the list must outlive the sweep.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  int mask = 0;
  bool triggers = true;
  bool all = false;
  Vector3 direction;
  float length = 0;
  const std::vector<Collider*>* skip = nullptr;
  std::vector<RaycastHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
    if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
    if (skip && std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
    RaycastHit hit;
    hit.distance = r.m_hitFraction * length;
    hit.point = FromBt(r.m_hitPointLocal);  // Bullet reports the point in world space here
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = FromBt(normal.normalized());
    hit.collider = c;
    return KeepHit(hits, hit, all, r.m_hitFraction, m_closestHitFraction);
  }
};

// Gathers each accepted collider once, however many contact points it has with the probe. `self`
// must be set to the probe so that the other side can be told apart.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  int mask = 0;
  bool triggers = true;
  const btCollisionObject* self = nullptr;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return GroupMatches(proxy, mask); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet can also report points that are close but still apart; a positive distance means no
    // overlap.
    if (cp.getDistance() > 0) return 0;
    // The probe may arrive as either of the two objects.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
    Collider* c = PhysicsWorld::ColliderOfShape(other->getCollisionObject(), other->getCollisionShape());
    if (Accepts(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
};

std::vector<Collider*> Overlaps(PhysicsWorld& w, Vector3 center, float radius, int mask, bool triggers) {
  // A zero or negative radius becomes a tiny sphere, which makes the query in effect a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe lives on the stack and is only passed to contactTest; it is never added to the
  // world.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapQuery q;
  q.mask = mask;
  q.triggers = triggers;
  q.self = &probe;
  w.dynamics().contactTest(&probe, q);
  return q.found;
}

// Normalizes the direction and caps the distance in place: (0, 0, 2) with an infinite distance
// becomes (0, 0, 1) and 1e6. False for a direction too short to normalize or a negative distance.
bool PrepareRay(Vector3& direction, float& maxDistance) {
  float len = direction.magnitude();
  // The comparisons are negated so that NaN, for which every ordering test is false, is rejected
  // as well.
  if (!(len > 1e-12f) || !(maxDistance >= 0) || std::isnan(maxDistance)) return false;
  direction = direction / len;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

std::vector<RaycastHit> RayHits(Vector3 origin, Vector3 direction, float maxDistance, int mask,
                                QueryTriggerInteraction triggers, bool all) {
  PhysicsWorld* w = ReadyWorld();
  // PrepareRay works on this function's own copies. A zero distance gives no hits, whereas
  // SphereHits still reports overlaps at the start in its all-hits mode.
  if (!w || !PrepareRay(direction, maxDistance) || maxDistance <= 0) return {};
  RayQuery q;
  q.mask = mask;
  q.triggers = WantTriggers(triggers);
  q.all = all;
  q.origin = origin;
  q.direction = direction;
  q.length = maxDistance;
  w->dynamics().rayTest(ToBt(origin), ToBt(origin + direction * maxDistance), q);
  // All-hits results arrive in the order Bullet visits objects, so they are sorted; the stable
  // sort keeps that order among equal distances.
  std::stable_sort(q.hits.begin(), q.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return q.hits;
}

std::vector<RaycastHit> SphereHits(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                   int mask, QueryTriggerInteraction triggers, bool all) {
  PhysicsWorld* w = ReadyWorld();
  if (!w || !PrepareRay(direction, maxDistance) || !(radius > 0)) return {};
  const bool wantTriggers = WantTriggers(triggers);
  // Colliders touching the sphere at its start are found separately. A closest-hit cast ignores
  // them; an all-hits cast lists them first, with a normal facing back along the cast and the
  // other fields left at their defaults.
  std::vector<Collider*> atStart = Overlaps(*w, origin, radius, mask, wantTriggers);
  std::vector<RaycastHit> out;
  if (all)
    for (Collider* c : atStart) {
      RaycastHit h;
      h.collider = c;
      h.normal = direction * -1.0f;
      out.push_back(h);
    }
  if (maxDistance > 0) {
    btSphereShape sphere(radius);
    SweepQuery q;
    q.mask = mask;
    q.triggers = wantTriggers;
    q.all = all;
    q.direction = direction;
    q.length = maxDistance;
    // Without this, a collider overlapping the start could appear twice in an all-hits result or
    // be returned as the closest hit.
    q.skip = &atStart;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * maxDistance));
    w->dynamics().convexSweepTest(&sphere, from, to, q);
    std::stable_sort(q.hits.begin(), q.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    out.insert(out.end(), q.hits.begin(), q.hits.end());
  }
  return out;
}

}  // namespace

Vector3 Physics::gravity() { return GravityValue(); }

void Physics::SetGravity(Vector3 value) {
  // Stored before looking for a world, so the value is kept even when there is none to receive it.
  GravityValue() = value;
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(value);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  auto hits = RayHits(origin, direction, maxDistance, layerMask, triggers, false);
  // On a miss `hit` is left as the caller passed it.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  return RayHits(origin, direction, maxDistance, layerMask, triggers, true);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
  auto hits = SphereHits(origin, radius, direction, maxDistance, layerMask, triggers, false);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
  return SphereHits(origin, radius, direction, maxDistance, layerMask, triggers, true);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
  return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  PhysicsWorld* w = ReadyWorld();
  if (!w) return {};
  return Overlaps(*w, center, radius, layerMask, WantTriggers(triggers));
}

// Compares axis-aligned boxes only, so a collider can be listed although its actual shape does not
// reach into `box`. `out` is cleared first, even when there is no world.
void Physics::OverlapBounds(const Bounds& box, int layerMask, std::vector<Collider*>& out,
                            QueryTriggerInteraction triggers) {
  out.clear();
  PhysicsWorld* w = ReadyWorld();
  if (!w) return;
  struct Collect : btBroadphaseAabbCallback {
    btVector3 lo, hi;
    int mask;
    bool triggers;
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      // Returning true keeps the broadphase walk going; here it merely passes over this object.
      if (!GroupMatches(proxy, mask)) return true;
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (const btRigidBody* rb = btRigidBody::upcast(obj)) {
        // The cast relies on each rigid body in the world having a compound shape, with child i
        // belonging to the collider that ColliderOf returns for i.
        auto* compound = static_cast<const btCompoundShape*>(rb->getCollisionShape());
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
          Collider* c = PhysicsWorld::ColliderOf(obj, i);
          if (!Accepts(c, mask, triggers)) continue;
          btVector3 cl, ch;
          compound->getChildShape(i)->getAabb(rb->getWorldTransform() * compound->getChildTransform(i), cl,
                                              ch);
          // The body's box encloses all its children, so it can touch the query box where no
          // single child does; each child is therefore tested by itself.
          if (TestAabbAgainstAabb2(lo, hi, cl, ch)) out->push_back(c);
        }
        return true;
      }
      // An object that is not a rigid body carries its collider directly in the user pointer, and
      // the broadphase has already tested its box.
      auto* c = static_cast<Collider*>(obj->getUserPointer());
      if (Accepts(c, mask, triggers)) out->push_back(c);
      return true;
    }
  } collect;
  collect.lo = ToBt(box.min());
  collect.hi = ToBt(box.max());
  collect.mask = layerMask;
  collect.triggers = WantTriggers(triggers);
  collect.out = &out;
  w->dynamics().getBroadphase()->aabbTest(collect.lo, collect.hi, collect);
  // Broadphase order depends on the tree; callers want the same order in every run.
  std::sort(out.begin(), out.end(),
            [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // The flag is inverted, since the table stores which pairs collide. Out-of-range layers change
  // nothing, and GetIgnoreLayerCollision reports them as ignored.
  LayerTable::SetCollides(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return !LayerTable::Collides(layer1, layer2);
}

std::uint64_t Physics::stepCount() { return PhysicsWorld::totalSteps; }

double Physics::lastBulletStepSeconds() {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w ? w->lastBulletSeconds : 0.0;
}

}  // namespace engine
