#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

// A pool whose water rises a step for every water hit (at most one step per 0.06 s) and reaches a
// win condition when full; or, waiting for its plug, one that reaches it when the pets bring the
// plug (a SimapleLock object named "Plug") into its trigger.
class WaterPool : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<WaterPool>& t);

  bool WaitForPlug = false;
  // The pool's own plug, shown when in place.
  engine::Ref<engine::GameObject> Plug;
  float FillSpeed = 0.5f;
  // The water surface, moved along its local Y.
  engine::Ref<engine::Transform> Water;
  float FillExtent = 0.1f;
  MyTimer OnceFillTimer{0.06f};
  float lowPoint = -4.6f;
  float highPoint = 0.5f;
  bool filled = false;

  void Awake() override;
  void Update() override;
  void OnParticleCollision(engine::GameObject* other) override;
  void OnTriggerEnter(engine::Collider* other) override;
};
