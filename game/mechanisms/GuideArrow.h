#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Transform;
}

class LockObjectBase;
class TouchMove;

// An arrow bobbing and turning over the object the player should bite, gone once it is bitten.
class GuideArrow : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<GuideArrow>& t);

  engine::Ref<LockObjectBase> FollowObj;
  // The visible arrow; the arrow's first child unless the level names one.
  engine::Ref<engine::Transform> model;

  static constexpr float BobHeight = 1;
  static constexpr float BobSeconds = 0.5f;
  static constexpr float SpinDegreesPerSecond = 60;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnLockHead(LockObjectBase* lockObj, TouchMove* head);
};
