#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

namespace engine {
class ObjectTemplate;
}

class LockObjectBase;
class TouchMove;

// On a pet's head in the ball-pit levels: the head eats the pit's balls (the rope swells), and
// once it bites something the other pet spits an ice-cream ball every second.
class SpawnIceCream : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SpawnIceCream>& t);

  static constexpr float EatSize = 0.01f;
  static constexpr float SpitForce = 0.5f;  // times GameSetting::_force

  std::shared_ptr<engine::ObjectTemplate> IceCreamBall;
  engine::Ref<TouchMove> curHead;
  // Shortest time between two eating sounds.
  MyTimer EatBreakTimer{0.2f};

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);

 private:
  engine::Coroutine Spit();
};
