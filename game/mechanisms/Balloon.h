#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/core/GameEnums.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
class Rigidbody;
class SkinnedMeshRenderer;
class Sprite;
}  // namespace engine

// A balloon one head bites. Once both heads are locked (the other one on something else) it
// inflates for FillTime, lifts off with the pet that holds it, and is steered by dragging; the
// goal trigger calls OnArrivedPoint, where the pets let go and the balloon flies away.
class Balloon : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<Balloon>& t);

  // Shown over the cat when play starts.
  std::shared_ptr<engine::Sprite> selfHintSprite;
  // Shown over the other pet once one head holds the balloon.
  std::shared_ptr<engine::Sprite> OtherHintSprite;
  // World height the balloon reaches while inflating.
  static constexpr float targetHeight = 20;
  engine::Ref<engine::Rigidbody> rigi;
  engine::Ref<TouchMove> curHead;
  // Its connected body is the holding head.
  engine::Ref<engine::HingeJoint> _hingeJoint;
  // The balloon's skin; blend shape 0 is the inflation (0 flat, 100 full).
  engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;
  CameraType lastCMtype = CameraType::None;
  static constexpr float FillTime = 3;

  void OnArrivedPoint();

  void Awake() override;
  void OnDisable() override;

  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);
  void OnGameStart();
  void OnBouthDeathLock();

 private:
  void LiftOff();
  engine::Coroutine CameraBack();

  int fill_ = 0;
  // One inflation per balloon: a second "BouthDeathLock" would lift it off twice.
  bool inflating_ = false;
};
