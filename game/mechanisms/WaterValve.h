#pragma once
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Quaternion.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
class ParticleSystem;
class Rigidbody;
class Sprite;
}  // namespace engine

enum class ValveType { WaterValve = 0, Door = 1 };

TETHERED_ENUM_NAMES(ValveType, {"WaterValve", ValveType::WaterValve}, {"Door", ValveType::Door})

// A valve whose handle (its first child) the biting pet turns by moving. Within 10 degrees of
// `TargetRotation` it opens: a water valve reaches a win condition and keeps the pet on it; a door
// valve lets the level's animals out and lets the pet go.
class WaterValve : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<WaterValve>& t);

  ValveType valveType = ValveType::WaterValve;
  std::shared_ptr<engine::Sprite> HintSprite;
  // The handle's local rotation at which the valve opens.
  engine::Quaternion TargetRotation = engine::Quaternion::identity();
  engine::Ref<engine::ParticleSystem> WaterVfx;
  engine::Ref<TouchMove> curHead;
  bool getCondition = false;
  bool islock = false;

  // Below this angle to the target, in degrees, the handle counts as turned.
  static constexpr float kOpenAngle = 10.0f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnLevelInit(int levelIndex);
  void BroadcastHint();
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

 private:
  void Open();

  engine::Ref<engine::HingeJoint> _hingeJoint;
  engine::Ref<engine::Rigidbody> hingeRigi;
};
