#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class Collider;
class HingeJoint;
class ParticleSystem;
class Rigidbody;
class Sprite;
}  // namespace engine

class Ship;

// An oar of the boat. Once both oars are held, every stroke (the oar touching a "forward" marker,
// then a "back" one) pushes the boat ahead once. The oar turns in an oarlock at its own origin, so
// a bitten oar stays with the boat and its grip swings along the markers.
class OarAction : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<OarAction>& t);

  engine::Ref<engine::ParticleSystem> hintVfx;
  std::shared_ptr<engine::Sprite> HintSprite;
  engine::Ref<TouchMove> curHead;
  // Free while bitten, kinematic otherwise.
  engine::Ref<engine::Rigidbody> rigi;
  engine::Ref<Ship> ship;
  // Swung forward: the next "back" contact is a stroke.
  bool haveReady = true;
  // Both oars are held.
  bool BouthLock = false;

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);
  void OnBouthLock();

  // How far the oar swings either way in its oarlock, in degrees.
  static constexpr float kSwingDegrees = 75.0f;

 private:
  void HoldInOarlock();

  engine::Ref<engine::HingeJoint> _hingeJoint;
  // Ties the oar to the boat's body about the boat's vertical.
  engine::Ref<engine::HingeJoint> oarlock_;
};
