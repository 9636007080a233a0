#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
class Sprite;
class Transform;
}  // namespace engine

// A tap one pet bites: its water spray leaves the other pet's head and turns with it, so that pet
// aims the water. Letting go puts the spray back under the tap.
class WaterFaucet : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<WaterFaucet>& t);

  // The spray: a particle emitter with collisions, a child of the tap in the level.
  engine::Ref<engine::Transform> waterParticle;
  std::shared_ptr<engine::Sprite> HintSprite;
  // Shown over the cat once a pet bites the tap.
  std::shared_ptr<engine::Sprite> FireSprite;
  engine::Ref<TouchMove> curHead;
  engine::Vector3 waterLocalPosition;
  engine::Quaternion waterLocalRotation;

  void Awake() override;
  void OnDestroy() override;

  void OnLevelInit(int levelIndex);
  void OnGameStart();
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

 private:
  void ReturnWater();

  engine::Ref<engine::HingeJoint> _hingeJoint;
};
