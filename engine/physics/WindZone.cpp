/*
 * Keeps a list of enabled wind zones and, through one fixed-step hook, lets each push the bodies
 * it reaches. Blow gathers colliders with a rough box query, reduces them to distinct
 * non-kinematic bodies and asks WindAt for the push at each centre of mass. WindAt leaves the
 * exact shape test to Contains.
 */
#include "engine/physics/WindZone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LiveSnapshot.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"

namespace engine {
namespace {

// The list is allocated once and never deleted, so a zone disabled during static destruction can
// still erase itself.
std::vector<WindZone*>& Zones() {
  static auto* list = new std::vector<WindZone*>();
  return *list;
}

// The static flag keeps the hook single; a second one would blow each zone twice per step.
void InstallHook() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsComponents();
  // Before the step (order 0), after FixedUpdate: the push is part of the step it is meant for.
  PlayerLoop::AddHook(FrameStage::FixedStep, -5, [] {
    for (WindZone* z : LiveSnapshot(Zones()))
      if (z->isActiveAndEnabled()) z->Blow();
  });
}

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

void WindZone::OnEnable() {
  InstallHook();
  Zones().push_back(this);
}

void WindZone::OnDisable() { std::erase(Zones(), this); }

bool WindZone::Contains(Vector3 worldPoint) const {
  const Transform* t = transform();
  Vector3 local = t->InverseTransformPoint(worldPoint) - center;
  if (mode == WindZoneMode::Sphere) {
    // In world units: a scaled ball stays a ball of the largest scaled radius.
    Vector3 world = t->TransformPoint(center);
    // A negative radius counts as 0, and mirrored scales count by size: radius 2 under scale (1,
    // -3, 2) reaches 6 units.
    float r = std::max(0.0f, radius) * MaxAbs(t->lossyScale());
    return (worldPoint - world).sqrMagnitude() <= r * r;
  }
  Vector3 half = size * 0.5f;
  // Points on a face count as inside, and a negative size gives the same box as a positive one.
  return std::fabs(local.x) <= std::fabs(half.x) && std::fabs(local.y) <= std::fabs(half.y) &&
         std::fabs(local.z) <= std::fabs(half.z);
}

Vector3 WindZone::WindAt(Vector3 worldPoint) const {
  if (!Contains(worldPoint)) return Vector3::zero();
  if (mode == WindZoneMode::Box) return transform()->forward() * strength;
  Vector3 out = worldPoint - transform()->TransformPoint(center);
  // At the very centre there is no outward direction: no push.
  if (out.sqrMagnitude() < 1e-10f) return Vector3::zero();
  return out.normalized() * strength;
}

void WindZone::Blow() {
  const Transform* t = transform();
  Bounds reach;
  if (mode == WindZoneMode::Sphere) {
    float r = std::max(0.0f, radius) * MaxAbs(t->lossyScale());
    reach = Bounds(t->TransformPoint(center), Vector3{2 * r, 2 * r, 2 * r});
  } else {
    Vector3 h = size * 0.5f;
    reach = Bounds(t->TransformPoint(center), Vector3{});
    // The three low bits of i choose a sign per axis, so i = 5 gives (+x, -y, +z). Transforming
    // all eight corners makes the world box cover a rotated zone.
    for (int i = 0; i < 8; ++i)
      reach.Encapsulate(
          t->TransformPoint(center + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
  }
  std::vector<Collider*> near;
  Physics::OverlapBounds(reach, ~0, near, QueryTriggerInteraction::Collide);
  std::vector<Rigidbody*> pushed;
  for (Collider* c : near) {
    Rigidbody* body = c->attachedRigidbody();
    if (!body || body->isKinematic() || std::find(pushed.begin(), pushed.end(), body) != pushed.end())
      continue;
    // Recorded before the layer test, so a body with several colliders is examined once and gets
    // the force once.
    pushed.push_back(body);
    if (!(affects & (1 << body->gameObject()->layer))) continue;
    Vector3 wind = WindAt(body->worldCenterOfMass());
    if (wind != Vector3::zero()) body->AddForce(wind, forceMode);
  }
}

void WindZone::Reflect(FieldTable<WindZone>& t) {
  t.Field("mode", &WindZone::mode);
  t.Field("center", &WindZone::center);
  t.Field("size", &WindZone::size);
  t.Field("radius", &WindZone::radius).Range(0, 1e6);
  t.Field("strength", &WindZone::strength);
  t.Field("forceMode", &WindZone::forceMode);
  t.Field("affects", &WindZone::affects);
}

TETHERED_COMPONENT(WindZone)

}  // namespace engine
