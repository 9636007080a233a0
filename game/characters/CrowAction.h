#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

// A crow on the ground: the first pet that comes near scares it off, away from that pet and up,
// and it flies on until the level ends. Scaring it is a win condition.
class CrowAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<CrowAction>& t);

  engine::Ref<engine::Animator> anim;
  bool haveFly = false;
  // Units per second once flying.
  float speed = 15;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
};
