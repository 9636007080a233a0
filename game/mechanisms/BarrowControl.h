#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

class LockObjectBase;
class TouchMove;

// A wheelbarrow with handles: with every handle held the player drags it about, and each delivery
// point it reaches takes one scarecrow off it.
class BarrowControl : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BarrowControl>& t);

  std::vector<engine::Ref<LockObjectBase>> hands;
  // Its children are the scarecrows on the barrow.
  engine::Ref<engine::GameObject> Scarecrows;
  engine::Ref<engine::Rigidbody> rigi;
  std::vector<engine::Ref<LockObjectBase>> lockedHands;

  static constexpr float kSteerForceRate = 500;

  void Awake() override;
  void OnDisable() override;

  void OnHeadLock(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);
  // Drops the next scarecrow at `target`, looking along world -X.
  void MoveScarecrows(engine::Transform* target);
};
