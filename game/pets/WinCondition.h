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

// Counts as one reached win condition while the right head is locked on it; the suitable pet's
// wish bubble shows `hintSprite` until then.
class WinCondition : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<WinCondition>& t);

  // Played when a head locks on.
  engine::Ref<engine::ParticleSystem> VFX;
  std::shared_ptr<engine::Sprite> hintSprite;

  void Awake() override;
  void OnDestroy() override;

  void OnLock(LockObjectBase* obj, TouchMove* lockHead);
  void OnUnlock(LockObjectBase* obj);
  void BroadcastHint();

 private:
  engine::Ref<engine::HingeJoint> _hingeJoint;
};
