#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

// A coin of the level: the first collector to touch it (a pet's head, a steered body, a rising
// balloon, a slingshot ball) takes it, once for the life of the scene.
class CoinAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<CoinAction>& t);

  engine::Ref<engine::ParticleSystem> vfx;
  bool once = false;

  void OnTriggerEnter(engine::Collider* other) override;
};
