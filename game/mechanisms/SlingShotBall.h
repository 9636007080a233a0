#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

// The ball loaded in a slingshot. Pressed on, it is pulled back with the pointer (never further
// than MaxMoveRadius from where it was loaded) while the arrow shows where it will fly; released,
// it is shot away from the pull. The slingshot asks it every frame whether the shot is over.
class SlingShotBall : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SlingShotBall>& t);

  static constexpr float MaxMoveRadius = 3;
  // World units of pull per screen pixel of drag.
  static constexpr float MoveRate = 0.01f;
  bool beShoot = false;
  bool willDestroy = false;
  bool velocityCheck = false;
  engine::Ref<engine::GameObject> dirGuid;
  engine::Vector3 lastScreenPoint;
  // Where the ball rests when nobody pulls it.
  engine::Vector3 lastPosition;
  engine::Ref<engine::Rigidbody> rigi;
  engine::Ray ray;
  bool beHold = false;
  engine::Vector3 moveDir;

  // Once the shot ball has moved and then stopped (or drops fast), reports "ShootAgain", once.
  void CheckShotEnd();

  void Awake() override;
  void Update() override;

 private:
  void Press();
  void Hold();
  void Shoot();
};
