#include "engine/fx/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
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
    if (Component* c = ref.get()) c->OnParticleCollision(otherRef.get());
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
  p.color = startColor;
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
  // One broad query for the whole spray; particles then test only colliders near them.
  candidates_.clear();
  candidateBounds_.clear();
  if (collisionEnabled && !particles_.empty()) {
    Bounds all(particles_[0].position, Vector3{});
    float reach = 0;
    for (const Particle& p : particles_) {
      Vector3 next = p.position + (p.velocity + g * dt) * dt;
      all.Encapsulate(p.position);
      all.Encapsulate(next);
      reach = std::max(reach, p.size * 0.5f * radiusScale);
    }
    all.extents += Vector3{reach, reach, reach};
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
    Vector3 from = p.position;
    p.position += p.velocity * dt;
    if (!candidates_.empty()) Collide(p, from, dt);
    if (p.remainingLifetime <= 0 || !std::isfinite(p.position.x + p.position.y + p.position.z)) continue;
    particles_[out++] = p;
  }
  particles_.resize(out);
  if (!emitting_ && !looping && particles_.empty()) playing_ = false;
}

void ParticleSystem::Collide(Particle& p, Vector3 from, float /*dt*/) {
  const float radius = std::max(p.size * 0.5f * radiusScale, 0.0f);
  Collider* hitCollider = nullptr;
  Vector3 normal, contact;
  if (collisionQuery == ParticleCollisionQuery::Ray) {
    Vector3 motion = p.position - from;
    float len = motion.magnitude();
    if (len < 1e-7f) return;
    Ray ray(from, motion);
    float best = len + radius;
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
      if (!SegmentTouches(candidateBounds_[k], from, p.position)) continue;
      RaycastHit hit;
      if (candidates_[k]->Raycast(ray, hit, best) && hit.distance <= best) {
        best = hit.distance;
        hitCollider = candidates_[k];
        normal = hit.normal;
        contact = hit.point;
      }
    }
    if (!hitCollider) return;
    // Stop short of the surface by the particle's radius, measured along the ray.
    float back = std::min(best, radius);
    p.position = contact - ray.direction * back;
  } else {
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
  }
  float vn = Vector3::Dot(p.velocity, normal);
  if (vn < 0) p.velocity -= normal * (vn * (1 + std::max(0.0f, bounce)));
  p.velocity *= std::clamp(1 - dampen, 0.0f, 1.0f);
  p.remainingLifetime -= std::clamp(lifetimeLoss, 0.0f, 1.0f) * p.startLifetime;
  if (sendCollisionMessages) hits_.push_back({hitCollider->gameObject()});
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
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* ps : ParticleSystem::activeSystems()) systems.emplace_back(ps);
    for (auto& ref : systems)
      if (ParticleSystem* ps = ref.get()) ps->Step(Time::fixedDeltaTime);
  });
  PlayerLoop::AddHook(FrameStage::FixedStep, 22, [] {
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* ps : ParticleSystem::activeSystems()) systems.emplace_back(ps);
    for (auto& ref : systems)
      if (ParticleSystem* ps = ref.get(); ps && ps->isActiveAndEnabled()) ps->DeliverCollisions();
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
