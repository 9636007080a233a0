#include "engine/fx/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveSnapshot.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"

namespace engine {
namespace {

std::vector<ParticleSystem*>& Active() {
  static auto* list = new std::vector<ParticleSystem*>();
  return *list;
}

template <class Fn>
void ForEachSystem(ParticleSystem& self, bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(self);
    return;
  }
  for (ParticleSystem* ps : self.GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

bool SegmentTouches(const Bounds& b, Vector3 from, Vector3 to) {
  Vector3 lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
  Vector3 hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
  Vector3 bl = b.min(), bh = b.max();
  return lo.x <= bh.x && hi.x >= bl.x && lo.y <= bh.y && hi.y >= bl.y && lo.z <= bh.z && hi.z >= bl.z;
}

void SendToObject(GameObject* target, GameObject* other) {
  if (!target || !other) return;
  Ref<GameObject> targetRef(target), otherRef(other);
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    if (!targetRef || !targetRef->activeInHierarchy() || !otherRef) return;
    if (Component* c = ref.get()) {
      OwnerScope scope(c);
      c->OnParticleCollision(otherRef.get());
    }
  }
}

}  // namespace

std::vector<ParticleSystem*> ParticleSystem::activeSystems() { return Active(); }

void ParticleSystem::OnEnable() {
  RegisterParticleComponents();
  Active().push_back(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  std::erase(Active(), this);
  // A deactivated effect starts over when it comes back.
  playing_ = emitting_ = false;
  particles_.clear();
  hits_.clear();
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(*this, withChildren, [](ParticleSystem& ps) {
    if (ps.playing_) return;
    if (!ps.emitting_ && ps.particles_.empty()) {
      ps.time_ = 0;
      ps.emitCarry_ = 0;
      std::uint64_t seed = ps.randomSeed ? ps.randomSeed : Random::NextBits();
      ps.rng_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
      if (ps.rng_ == 0) ps.rng_ = 1;
      // Bursts at time 0 belong to this first moment, not to the first step.
      for (const ParticleBurst& b : ps.bursts)
        if (b.time <= 0) ps.Emit(b.count);
    }
    ps.playing_ = ps.emitting_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForEachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.playing_ = ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

float ParticleSystem::Random01() {
  // xorshift64*: our own generator, so runs do not depend on the standard library.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i)
    EmitOne();
}

void ParticleSystem::EmitOne() {
  Transform* t = transform();
  const float deg = 3.14159265f / 180.0f;
  // Uniform over the disc and over the cone's solid angle.
  float rho = coneRadius * std::sqrt(Random01());
  float phi = 2 * 3.14159265f * Random01();
  float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 90.0f) * deg);
  float cosTheta = 1 - Random01() * (1 - cosMax);
  float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  float psi = 2 * 3.14159265f * Random01();
  Vector3 localPos{rho * std::cos(phi), rho * std::sin(phi), 0};
  Vector3 localDir{sinTheta * std::cos(psi), sinTheta * std::sin(psi), cosTheta};
  Particle p;
  p.position = t->TransformPoint(localPos);
  p.velocity = t->TransformDirection(localDir) * startSpeed;
  p.size = startSize;
  // Only a palette draws a number, so systems without one keep their sequence.
  if (startColors.empty()) {
    p.color = startColor;
  } else {
    const auto n = startColors.size();
    p.color = startColors[std::min(static_cast<std::size_t>(Random01() * static_cast<float>(n)), n - 1)];
  }
  p.startLifetime = p.remainingLifetime = std::max(startLifetime, 1e-4f);
  particles_.push_back(p);
}

void ParticleSystem::Step(float dt) {
  if (!(dt > 0)) return;
  if (emitting_) {
    float before = time_;
    time_ += dt;
    float cycle = std::max(duration, 1e-3f);
    for (const ParticleBurst& b : bursts)
      if (b.time > before && b.time <= time_ && b.time <= cycle) Emit(b.count);
    emitCarry_ += std::max(0.0f, rateOverTime) * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    if (time_ >= cycle) {
      if (looping) {
        time_ -= cycle;
        for (const ParticleBurst& b : bursts)
          if (b.time <= time_) Emit(b.count);
      } else {
        emitting_ = false;
      }
    }
  }

  const Vector3 g = Physics::gravity() * gravityModifier;
  // One broad query for the whole spray; particles then test only colliders near them. A bounce
  // can turn the rest of a step's motion round, so each particle claims a cube of its reach.
  candidates_.clear();
  candidateBounds_.clear();
  if (collisionEnabled && !particles_.empty()) {
    Bounds all(particles_[0].position, Vector3{});
    float reach = 0;
    const float rebound = std::max(1.0f, bounce);
    for (const Particle& p : particles_) {
      float r = ClearanceOf(p);
      float travel = (p.velocity + g * dt).magnitude() * dt * rebound + r;
      Vector3 cube{travel, travel, travel};
      all.Encapsulate(p.position - cube);
      all.Encapsulate(p.position + cube);
      reach = std::max(reach, r);
    }
    Physics::OverlapBounds(all, collidesWith, candidates_, QueryTriggerInteraction::Ignore);
    for (Collider* c : candidates_) {
      Bounds b = c->bounds();
      b.extents += Vector3{reach, reach, reach};
      candidateBounds_.push_back(b);
    }
  }

  std::size_t out = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) continue;
    p.velocity += g * dt;
    if (candidates_.empty())
      p.position += p.velocity * dt;
    else if (collisionQuery == ParticleCollisionQuery::Ray)
      SweepRay(p, dt);
    else
      CollideSphere(p, dt);
    if (p.remainingLifetime <= 0 || !std::isfinite(p.position.x + p.position.y + p.position.z)) continue;
    particles_[out++] = p;
  }
  particles_.resize(out);
  if (!emitting_ && !looping && particles_.empty()) playing_ = false;
}

float ParticleSystem::ClearanceOf(const Particle& p) const {
  // Never zero: a particle kept exactly on a surface would start its next ray inside the collider
  // and pass through it unseen.
  constexpr float kSkin = 1e-3f;
  return std::max(p.size * 0.5f * radiusScale, kSkin);
}

void ParticleSystem::Bounce(Particle& p, Vector3 normal, Collider* hit, StepHits& seen) {
  float vn = Vector3::Dot(p.velocity, normal);
  if (vn < 0) p.velocity -= normal * (vn * (1 + std::max(0.0f, bounce)));
  // Touching the same collider again within the step is still the one hit: it loses speed and
  // lifetime and sends its message once.
  for (int k = 0; k < seen.count; ++k)
    if (seen.colliders[k] == hit) return;
  if (seen.count < static_cast<int>(std::size(seen.colliders))) seen.colliders[seen.count++] = hit;
  p.velocity *= std::clamp(1 - dampen, 0.0f, 1.0f);
  p.remainingLifetime -= std::clamp(lifetimeLoss, 0.0f, 1.0f) * p.startLifetime;
  if (sendCollisionMessages) hits_.push_back({hit->gameObject()});
}

void ParticleSystem::SweepRay(Particle& p, float dt) {
  const float clearance = ClearanceOf(p);
  StepHits seen;
  // The whole step's path, one straight piece per bounce: a ray from where the particle is to where
  // its velocity takes it, the rest of the step continuing from the hit with the new velocity.
  constexpr int kMaxPieces = 4;
  float timeLeft = dt;
  for (int piece = 0; piece < kMaxPieces && timeLeft > 0; ++piece) {
    Vector3 from = p.position;
    Vector3 motion = p.velocity * timeLeft;
    float len = motion.magnitude();
    if (len < 1e-7f) break;
    Vector3 to = from + motion;
    Ray ray(from, motion);
    float best = len;
    Collider* hitCollider = nullptr;
    Vector3 normal, contact;
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
      if (!SegmentTouches(candidateBounds_[k], from, to)) continue;
      RaycastHit hit;
      if (candidates_[k]->Raycast(ray, hit, best) && hit.distance <= best) {
        best = hit.distance;
        hitCollider = candidates_[k];
        normal = hit.normal;
        contact = hit.point;
      }
    }
    if (!hitCollider) {
      p.position = to;
      timeLeft = 0;
      break;
    }
    p.position = contact + normal * clearance;
    timeLeft *= std::max(0.0f, 1 - best / len);
    Bounce(p, normal, hitCollider, seen);
    if (p.remainingLifetime <= 0) return;
    // A hit in a corner leaves the particle on the other surface too, where the next ray would
    // start too close to see it.
    if (!KeepClear(p, clearance, seen)) return;
    // With the pieces used up, the particle stays where it safely is.
    if (piece + 1 == kMaxPieces) timeLeft = 0;
  }
  // Rays find surfaces the particle crosses; what is left is keeping its radius off the surfaces it
  // ends near, so a particle resting or sliding on a floor does not sink into it step by step.
  KeepClear(p, clearance, seen);
}

bool ParticleSystem::KeepClear(Particle& p, float clearance, StepHits& seen) {
  // Surfaces already pushed off in this call; a later push slides along them rather than back
  // into them (a drop caught between a ball and the floor is squeezed out sideways).
  Vector3 held[2];
  int heldCount = 0;
  for (std::size_t k = 0; k < candidates_.size(); ++k) {
    if (!candidateBounds_[k].Contains(p.position)) continue;
    float d;
    Vector3 n;
    if (!candidates_[k]->SignedDistance(p.position, d, n) || d >= clearance) continue;
    Vector3 dir = n;
    for (int h = 0; h < heldCount; ++h)
      if (float into = Vector3::Dot(dir, held[h]); into < 0) dir -= held[h] * into;
    float along = Vector3::Dot(dir, n);
    if (along < 0.2f) {
      dir = n;
      along = 1;
    }
    p.position += dir * ((clearance - d) / along);
    if (heldCount < 2) held[heldCount++] = n;
    Bounce(p, n, candidates_[k], seen);
    if (p.remainingLifetime <= 0) return false;
  }
  return true;
}

void ParticleSystem::CollideSphere(Particle& p, float dt) {
  p.position += p.velocity * dt;
  const float radius = std::max(p.size * 0.5f * radiusScale, 0.0f);
  Collider* hitCollider = nullptr;
  Vector3 normal;
  float deepest = radius;
  for (std::size_t k = 0; k < candidates_.size(); ++k) {
    if (!candidateBounds_[k].Contains(p.position)) continue;
    float d;
    Vector3 n;
    if (!candidates_[k]->SignedDistance(p.position, d, n) || d > deepest) continue;
    deepest = d;
    hitCollider = candidates_[k];
    normal = n;
  }
  if (!hitCollider) return;
  p.position += normal * (radius - deepest);
  StepHits seen;
  Bounce(p, normal, hitCollider, seen);
}

void ParticleSystem::DeliverCollisions() {
  std::vector<Hit> hits;
  hits.swap(hits_);
  Ref<ParticleSystem> self(this);
  for (const Hit& h : hits) {
    if (!self || !gameObject()->activeInHierarchy()) return;
    GameObject* other = h.other.get();
    if (!other || !other->activeInHierarchy()) continue;
    SendToObject(other, gameObject());
    // Either side may be gone after the first message.
    if (!self) return;
    SendToObject(gameObject(), h.other.get());
  }
}

void RegisterParticleComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsComponents();
  PlayerLoop::AddHook(FrameStage::FixedStep, 15, [] {
    for (ParticleSystem* ps : LiveSnapshot(Active())) ps->Step(Time::fixedDeltaTime);
  });
  PlayerLoop::AddHook(FrameStage::FixedStep, 22, [] {
    for (ParticleSystem* ps : LiveSnapshot(Active()))
      if (ps->isActiveAndEnabled()) ps->DeliverCollisions();
  });
}

void ParticleBurst::Reflect(FieldTable<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time);
  t.Field("count", &ParticleBurst::count).Range(0, 10000);
}

void ParticleSystem::Reflect(FieldTable<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("startColors", &ParticleSystem::startColors);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier);
  t.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 50000);
  t.Field("rateOverTime", &ParticleSystem::rateOverTime).Range(0, 10000);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("coneRadius", &ParticleSystem::coneRadius);
  t.Field("collisionEnabled", &ParticleSystem::collisionEnabled);
  t.Field("collidesWith", &ParticleSystem::collidesWith);
  t.Field("collisionQuery", &ParticleSystem::collisionQuery);
  t.Field("radiusScale", &ParticleSystem::radiusScale);
  t.Field("bounce", &ParticleSystem::bounce);
  t.Field("dampen", &ParticleSystem::dampen);
  t.Field("lifetimeLoss", &ParticleSystem::lifetimeLoss);
  t.Field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
}

TETHERED_COMPONENT(ParticleSystem)

}  // namespace engine
