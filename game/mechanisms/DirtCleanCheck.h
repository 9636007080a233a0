#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class ParticleSystem;
}

// Celebrates when the last patch of dirt that was there at the start is washed off. Each patch
// reports its own win condition; this only plays the effect and the sound.
class DirtCleanCheck : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);

  // Active patches at creation still dirty.
  int dirtsCount = 0;
  engine::Ref<engine::ParticleSystem> vfx;

  void Awake() override;
  void OnDisable() override;

 private:
  void OnDirtClean();
};
