#pragma once
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class GameObject;
class HingeJoint;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

// What a SimapleLock does with the head that bites it.
enum class LockedType {
  TableLamp = 0,      // hold the head, light the lamp, one win condition
  SimapleFollow = 1,  // stick to the head and go where it goes
  DogHouse = 2,       // only the dog: back into the kennel for good
  PaperClass = 3,     // the cat carries it; the dog tears it and the level fails
  MailBox = 4,        // take the letter: the cat wins, the dog tears it and fails
  IceCreamTruck = 5,  // hold the head on the truck for good
  RenderFollow = 6,   // like SimapleFollow, and the head paints what it touches
  DoubleLock = 7      // hang the head on a hinge; both heads held ends control
};

TETHERED_ENUM_NAMES(LockedType, {"TableLamp", LockedType::TableLamp},
                    {"SimapleFollow", LockedType::SimapleFollow}, {"DogHouse", LockedType::DogHouse},
                    {"PaperClass", LockedType::PaperClass}, {"MailBox", LockedType::MailBox},
                    {"IceCreamTruck", LockedType::IceCreamTruck}, {"RenderFollow", LockedType::RenderFollow},
                    {"DoubleLock", LockedType::DoubleLock})

// The general-purpose lock target; `lockedType` picks its reaction.
class SimapleLock : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  static void Reflect(engine::FieldTable<SimapleLock>& t);

  LockedType lockedType = LockedType::TableLamp;
  // Shown until the first lock event on this target.
  engine::Ref<engine::ParticleSystem> HintVfx;
  // The head that took this target.
  engine::Ref<TouchMove> curHead;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);

  // Hangs the head from this target's hinge, if it has one.
  void HingeJointLock(TouchMove* head);
  void HingeJointUnlock();
  void FollowHead(TouchMove* head);
  void SimapleFollow(TouchMove* head);

 private:
  void LightTheLamp();
  engine::Coroutine EnterDogHouse(engine::Ref<TouchMove> head);
  engine::Coroutine TakeTheLetter(engine::Ref<TouchMove> head);
  // The dog tears `paper` (this target or its letter): the level fails 2 s later.
  void BreakPaper(TouchMove* dog, engine::GameObject* paper);
  // The head's brush paints on every layer from now on.
  void PaintEverything(TouchMove* head);

  // The first hinge joint and rigid body among the object's children.
  engine::Ref<engine::HingeJoint> _hingeJoint;
  engine::Ref<engine::Rigidbody> rigi;
};
