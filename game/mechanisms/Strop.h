#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class GameObject;
class HingeJoint;
class Transform;
}  // namespace engine

// A zip-line trolley: the pet that bites it slides along the cable (its -right axis) while the
// other pet dangles below, pulled down, and is steered sideways by dragging. A TriggerWin volume
// at the end of the line stops the ride.
class Strop : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<Strop>& t);

  // The cable.
  engine::Ref<engine::Transform> rope;
  // Removed when a pet bites.
  engine::Ref<engine::GameObject> obstacle;
  engine::Ref<TouchMove> curHead;
  // Slide speed, units per second.
  float speed = 16;
  bool startMove = false;

  static constexpr float kStartDelay = 0.2f;
  static constexpr float kRiderForceRate = 3;
  // Continuous pull on the dangling pet.
  static constexpr float kPullDown = -80;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

  void OnGameStart();
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

 private:
  engine::Coroutine StartSliding();

  engine::Ref<engine::HingeJoint> _hingeJoint;
};
