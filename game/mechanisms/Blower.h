#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
class ParticleSystem;
class Sprite;
}  // namespace engine

// A blower one pet bites: its wind effect then blows from the other pet's head, which aims it. If
// the other pet already holds something there is no one to aim it: the pets leave the player's
// hands instead.
class Blower : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<Blower>& t);

  // Start hint for the dog.
  std::shared_ptr<engine::Sprite> selfHintSprite;
  // Hint for the other pet once one pet bites.
  std::shared_ptr<engine::Sprite> OtherHintSprite;
  engine::Ref<engine::ParticleSystem> WindVfx;
  engine::Ref<TouchMove> curHead;
  engine::Vector3 windLocalPosition;
  engine::Quaternion windLocalRotation;

  // Where the wind sits in front of the blowing head.
  static constexpr engine::Vector3 kWindOffset{0, 0, 1.5f};

  void Awake() override;
  void OnDisable() override;

  void OnGameStart();
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

 private:
  void ShowWind(bool show);

  engine::Ref<engine::HingeJoint> _hingeJoint;
};
