#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GameEnums.h"
#include "game/core/MyTimer.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class LockObjectBase;

// A pet's head: one end of the rope, pushed by a finger, biting onto lock targets that accept it,
// held, frozen or released by them. The controller finds the two heads as the rope object's
// children "Cat" and "Dog".
class TouchMove : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TouchMove>& t);

  // Level data.
  CatOrDog selfType = CatOrDog::Default;
  engine::Ref<TouchMove> otherHead;
  engine::Ref<engine::ParticleSystem> shoutVfx;

  // Written by the touch router.
  int holdFingerID = -1;
  // Carried through the air (balloon, rope slide): stopping leaves the velocity alone.
  bool InAir = false;
  bool isHold = false;
  // Locked for good: a new touch does not release the head (mechanisms still can).
  bool deathLock = false;
  engine::Ref<engine::Rigidbody> rigi;

  bool IsLocked() const { return isLocked_; }

  // Wheat hits of the last mowing sweep.
  std::vector<engine::RaycastHit> hits;
  // The scene has a grass controller; decided once on creation.
  bool grassLevel = false;
  // After an unlock the head cannot bite again until this runs out.
  MyTimer lockCD{0.5f};
  // The lock target touched last (accepted or not).
  engine::Ref<LockObjectBase> lockObject;
  // The velocity StopMove steers to.
  engine::Vector3 targetSpd;
  // Moved by another mechanism (both on oars, a following lock): touches do not release it.
  bool isOtherMoving = false;

  // Called by a lock target that accepted this head; `lockTrue` also holds it in place.
  void LockHead(bool lockTrue);
  void UnlockHead();
  // Unlocks only a locked head that neither deathLock nor isOtherMoving keeps.
  void TryUnlockHead();
  // allFreeze: may move but not turn; otherwise held in place, turning only about the vertical.
  void FreezeHead(bool allFreeze);
  void FreeHead();
  void DoMove(engine::Vector3 dir);
  void StopMove();
  void AddExternalForce(float force, engine::Vector3 dir);
  void AnimalShout();
  void ShakeHead();
  void OnUseOtherMove();

  // The lock target that accepted this head while it is locked (null otherwise): the one its
  // unlock names.
  LockObjectBase* acceptedTarget() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void ShoutUp();
  void MowWheat();
  engine::Coroutine ShakeRoutine();

  bool isLocked_ = false;
  engine::Ref<LockObjectBase> acceptedTarget_;
};
