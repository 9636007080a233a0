#include "engine/rope/RopeSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/rope/ColliderWorld.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"

namespace engine {
namespace {

std::vector<RopeSolver*>& Active() {
  static auto* list = new std::vector<RopeSolver*>();
  return *list;
}

// Moves a and b (inverse masses wa, wb) so that their distance is at most `limit`
// (or exactly `limit` when `exact`).
void ProjectDistance(Vector3& a, Vector3& b, float wa, float wb, float limit, bool exact) {
  float w = wa + wb;
  if (w <= 0) return;
  Vector3 d = b - a;
  float len = d.magnitude();
  if (len < 1e-9f) return;
  float c = len - limit;
  if (!exact && c <= 0) return;
  Vector3 corr = d * (c / (len * w));
  a += corr * wa;
  b -= corr * wb;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::vector<RopeSolver*> RopeSolver::activeSolvers() { return Active(); }

void RopeSolver::OnEnable() {
  // A scene may hold a rope before anyone registered the module; the step must still run.
  RegisterRopeComponents();
  Active().push_back(this);
}

void RopeSolver::OnDisable() {
  std::erase(Active(), this);
  contacts_.clear();
}

std::vector<Rope*> RopeSolver::ropes() const {
  std::vector<Rope*> out;
  for (Rope* r : GetComponentsInChildren<Rope>())
    if (r->isActiveAndEnabled() && r->GetComponentInParent<RopeSolver>() == this) out.push_back(r);
  return out;
}

void RopeSolver::Step(float dt) {
  contacts_.clear();
  if (!(dt > 0)) return;
  for (Rope* r : ropes()) StepRope(*r, dt);
}

void RopeSolver::StepRope(Rope& rope, float dt) {
  if (!rope.initialized_ ||
      rope.positions_.size() != static_cast<std::size_t>(std::max(2, rope.particleCount)))
    rope.ResetParticles();
  std::vector<Vector3>& x = rope.positions_;
  std::vector<Vector3>& v = rope.velocities_;
  const std::size_t n = x.size();
  const float radius = std::max(0.0f, rope.particleRadius);
  const float length = rope.scaledRestLength();
  const float segment = length / static_cast<float>(n - 1);
  Rigidbody* startBody = rope.startBody.get();
  Rigidbody* endBody = rope.endBody.get();
  const Vector3 a = rope.startPoint(), b = rope.endPoint();
  const float wa = startBody ? startBody->inverseMass() : 0.0f;
  const float wb = endBody ? endBody->inverseMass() : 0.0f;
  const float wp = rope.particleMass > 0 ? 1.0f / rope.particleMass : 0.0f;

  // Predict: the ends sit on their bodies as Bullet left them, the rest falls freely.
  previous_ = x;
  x[0] = a;
  x[n - 1] = b;
  const float keep = std::max(0.0f, 1.0f - damping * dt);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    v[i] = (v[i] + gravity * dt) * keep;
    x[i] += v[i] * dt;
  }

  // Contacts for this step, found once around the predicted rope; a contact is a plane on the
  // collider's surface that the particle must stay above.
  constraints_.clear();
  Bounds box(x[0], Vector3{});
  for (std::size_t i = 0; i < n; ++i) {
    box.Encapsulate(x[i]);
    box.Encapsulate(previous_[i]);
  }
  float reach = radius + collisionMargin;
  box.extents += Vector3{reach, reach, reach};
  Physics::OverlapBounds(box, rope.collisionMask, candidates_, QueryTriggerInteraction::Collide);
  ColliderWorld& registry = ColliderWorld::GetInstance();
  for (Collider* c : candidates_) {
    Rigidbody* owner = c->attachedRigidbody();
    // The heads carry the rope; their own colliders would only fight the attachment.
    if (owner && (owner == startBody || owner == endBody)) continue;
    Bounds cb = c->bounds();
    cb.extents += Vector3{reach, reach, reach};
    const int index = registry.IndexOf(c);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      float motion = Vector3::Distance(x[i], previous_[i]);
      Bounds pb = cb;
      pb.extents += Vector3{motion, motion, motion};
      if (!pb.Contains(x[i])) continue;
      float d;
      Vector3 normal;
      if (!c->SignedDistance(x[i], d, normal)) continue;
      if (d - radius > collisionMargin + motion) continue;
      constraints_.push_back(
          {static_cast<int>(i), c, index, !c->isTrigger(), x[i] - normal * d, normal, d - radius});
    }
  }

  for (int it = 0; it < std::max(1, iterations); ++it) {
    // The chain hangs on the ends without pushing them: a sweep from one end would pull the
    // heads unevenly, and the rope would drift off with the pair.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      float wi = i == 0 ? 0.0f : wp, wj = i + 1 == n - 1 ? 0.0f : wp;
      ProjectDistance(x[i], x[i + 1], wi, wj, segment, true);
    }
    // Long-range limits: no particle drifts further from either end than the rope between them.
    for (std::size_t i = 1; i + 1 < n; ++i) {
      Vector3 fromStart = x[i] - x[0];
      float maxStart = segment * static_cast<float>(i);
      if (float m = fromStart.magnitude(); m > maxStart) x[i] = x[0] + fromStart * (maxStart / m);
      Vector3 fromEnd = x[i] - x[n - 1];
      float maxEnd = segment * static_cast<float>(n - 1 - i);
      if (float m = fromEnd.magnitude(); m > maxEnd) x[i] = x[n - 1] + fromEnd * (maxEnd / m);
    }
    // The rope's reach between the two heads, weighted by their masses: this is what ties them
    // together and pulls one after the other.
    ProjectDistance(x[0], x[n - 1], wa, wb, length, false);
    for (const Constraint& k : constraints_) {
      if (!k.solid) continue;
      Vector3& p = x[static_cast<std::size_t>(k.particle)];
      float c = Vector3::Dot(p - k.point, k.normal) - radius;
      if (c < 0) p -= k.normal * c;
    }
  }

  // Friction: touching particles lose part of their sliding along the surface.
  for (const Constraint& k : constraints_) {
    if (!k.solid) continue;
    auto i = static_cast<std::size_t>(k.particle);
    if (Vector3::Dot(x[i] - k.point, k.normal) - radius > 1e-4f) continue;
    Vector3 dx = x[i] - previous_[i];
    Vector3 slide = dx - k.normal * Vector3::Dot(dx, k.normal);
    x[i] -= slide * std::clamp(friction, 0.0f, 1.0f);
  }

  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!Finite(x[i])) {
      // A body flung to infinity must not poison the rope for good.
      rope.ResetParticles();
      return;
    }
    v[i] = (x[i] - previous_[i]) / dt;
  }

  // Two-way coupling: what the constraints did to the end particles, the bodies undergo.
  if (startBody) startBody->ApplyPositionCorrection(x[0] - a, dt);
  if (endBody) endBody->ApplyPositionCorrection(x[n - 1] - b, dt);
  x[0] = rope.startPoint();
  x[n - 1] = rope.endPoint();
  v[0] = startBody ? startBody->velocity() : Vector3{};
  v[n - 1] = endBody ? endBody->velocity() : Vector3{};

  // Distances as the solver met them, before resolving: a particle resting on a surface is
  // pressed into it by gravity every step, so it reports touching.
  for (const Constraint& k : constraints_) {
    if (k.distance > collisionMargin) continue;
    contacts_.push_back({&rope, k.particle, k.colliderIndex, k.distance, k.point, k.normal});
  }
}

void RopeSolver::RaiseContactReport() {
  // A copy: a listener may disable or destroy this solver.
  std::vector<RopeContact> report = contacts_;
  onCollision_.Invoke(this, report);
}

void RopeSolver::Reflect(FieldTable<RopeSolver>& t) {
  t.Field("iterations", &RopeSolver::iterations).Range(1, 64);
  t.Field("gravity", &RopeSolver::gravity);
  t.Field("damping", &RopeSolver::damping);
  t.Field("collisionMargin", &RopeSolver::collisionMargin);
  t.Field("friction", &RopeSolver::friction);
}

TETHERED_COMPONENT(RopeSolver)

}  // namespace engine
