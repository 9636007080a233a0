#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// How a particle finds what it hits during a step: rays along its whole motion, bounces included
// (does not tunnel through thin walls), then its radius kept off nearby surfaces; or a sphere of
// its size at its new position.
enum class ParticleCollisionQuery { Ray = 0, Sphere = 1 };

}  // namespace engine

TETHERED_ENUM_NAMES(engine::ParticleCollisionQuery, {"Ray", engine::ParticleCollisionQuery::Ray},
                    {"Sphere", engine::ParticleCollisionQuery::Sphere})

namespace engine {

class Collider;

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 30;

  static void Reflect(FieldTable<ParticleBurst>& t);
};

// One live particle, in world space: what the renderer draws.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float size = 1;
  Color color;
  float remainingLifetime = 0;
  float startLifetime = 0;
};

// Emits particles from a cone along the object's local +Z and moves them in world space, once per
// physics step. With collisions on, particles bounce off colliders of `collidesWith`, and every hit
// particle sends OnParticleCollision to the components of the hit collider's object (with this
// system's object) and to those of this system's object (with the hit object), after the step.
class ParticleSystem final : public Behaviour {
 public:
  // Main.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  // When not empty, each particle takes one of these at random in place of startColor (confetti).
  std::vector<Color> startColors;
  float gravityModifier = 0;
  int maxParticles = 1000;
  // Emission.
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // Shape: a cone of this half angle (degrees) whose base is a disc of this radius.
  float coneAngle = 25;
  float coneRadius = 1;
  // Collision.
  bool collisionEnabled = false;
  int collidesWith = ~0;
  ParticleCollisionQuery collisionQuery = ParticleCollisionQuery::Ray;
  // Collision radius = startSize / 2 × this.
  float radiusScale = 1;
  float bounce = 1;
  float dampen = 0;
  // Share of the start lifetime a particle loses per hit (1 kills it).
  float lifetimeLoss = 0;
  bool sendCollisionMessages = true;
  // Emission randomness; 0 takes a seed from Random when the system starts playing.
  std::uint32_t randomSeed = 0;

  void Play(bool withChildren = true);
  // Stops emitting; live particles play out.
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (also while stopped).
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<ParticleSystem>& t);

  void OnEnable() override;
  void OnDisable() override;

  // --- engine internals (the frame hooks) ---
  void Step(float dt);
  void DeliverCollisions();
  static std::vector<ParticleSystem*> activeSystems();

 private:
  struct Hit {
    Ref<GameObject> other;
  };
  void EmitOne();
  float Random01();
  // Colliders a particle bounced off during one step (each is reported once).
  struct StepHits {
    Collider* colliders[4] = {};
    int count = 0;
  };
  float ClearanceOf(const Particle& p) const;
  void SweepRay(Particle& p, float dt);
  // Pushes the particle out to `clearance` from every nearby surface; false if that killed it.
  bool KeepClear(Particle& p, float clearance, StepHits& seen);
  void CollideSphere(Particle& p, float dt);
  void Bounce(Particle& p, Vector3 normal, Collider* hit, StepHits& seen);

  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  std::vector<Particle> particles_;
  std::vector<Hit> hits_;
  std::vector<Collider*> candidates_;
  std::vector<Bounds> candidateBounds_;
};

// Installs the particle step (after the rope) and
// its collision messages (after the trigger and collision callbacks). Safe to call more than once.
void RegisterParticleComponents();

}  // namespace engine
