#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/rope/RopeContact.h"

namespace engine {

class Collider;
class Rope;

// Simulates the ropes on its object and below it, once per physics step after Bullet:
// integrate, then a few rounds of distance constraints, reach limits and collisions against the
// physics world's colliders, then the two-way coupling to the bodies at the ends. After the step
// callbacks it raises the step's contact report.
class RopeSolver final : public Behaviour {
 public:
  int iterations = 6;
  Vector3 gravity{0, -9.81f, 0};
  // Fraction of particle velocity lost per second.
  float damping = 0.1f;
  // Contacts are reported (and resolved ahead of time) up to this distance.
  float collisionMargin = 0.02f;
  // Share of the sliding motion that contact friction takes away.
  float friction = 0.3f;

  // Raised once per physics step with that step's contacts (possibly none).
  Signal<RopeSolver*, const std::vector<RopeContact>&>& OnCollision() { return onCollision_; }
  const std::vector<RopeContact>& contacts() const { return contacts_; }
  std::vector<Rope*> ropes() const;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<RopeSolver>& t);

  void OnEnable() override;
  void OnDisable() override;

  // --- engine internals (the frame hooks) ---
  void Step(float dt);
  void RaiseContactReport();
  static std::vector<RopeSolver*> activeSolvers();

 private:
  struct Constraint {
    int particle;
    Collider* collider;
    int colliderIndex;
    bool solid;
    Vector3 point;
    Vector3 normal;
    float distance;  // at the predicted position
  };
  void StepRope(Rope& rope, float dt);

  Signal<RopeSolver*, const std::vector<RopeContact>&> onCollision_;
  std::vector<RopeContact> contacts_;
  std::vector<Constraint> constraints_;
  std::vector<Collider*> candidates_;
  std::vector<Vector3> previous_;
};

}  // namespace engine
