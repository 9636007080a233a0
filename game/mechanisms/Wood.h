#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
class ParticleSystem;
class Sprite;
}  // namespace engine

// A plain lock target (a plank, a handle) that holds the head, hanging it on its hinge if it has
// one.
class Wood : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<Wood>& t);

  std::shared_ptr<engine::Sprite> hintSprite;
  // Hidden at the first bite.
  engine::Ref<engine::ParticleSystem> vfx;
  engine::Ref<TouchMove> curHead;

  void Awake() override;
  void OnDisable() override;

  void BroadcastHint();
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

 private:
  engine::Ref<engine::HingeJoint> _hingeJoint;
};
