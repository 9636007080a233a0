/*
 * Takes one ball from press through pull to shot, and reports when the shot is over. The body is
 * kinematic until released, so the pull moves the transform directly; the ball's offset from
 * `lastPosition` then becomes the force. Update runs Press, Hold and Shoot from the pointer, with
 * `beHold` and `beShoot` deciding which may act. CheckShotEnd is not called here: the slingshot
 * polls it.
 */
#include "SlingShotBall.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/ShakeControl.h"
#include "game/core/StringMgr.h"

using engine::Vector3;

namespace {

constexpr float kPressRayLength = 200;
// Fastest the pulled ball follows the pointer, units per second.
constexpr float kPullSpeed = 5;
// Force per unit of pull: a pull of 2 units gives 1000, the full 3 units give 1500.
constexpr float kShotForce = 500;
constexpr float kRestSpeed = 0.3f;
// A vertical velocity, hence negative: a ball dropping faster than this counts as finished without
// having to come to rest.
constexpr float kFallSpeed = -5;

bool InGame() {
  const GameControl* control = GameControl::Instance();
  return control && control->gameProcess == GameProcess::InGame;
}

void ShowArrow(engine::GameObject* arrow, bool on) {
  if (arrow) arrow->SetActive(on);
}

}  // namespace

void SlingShotBall::Reflect(engine::FieldTable<SlingShotBall>& t) {
  t.Field("dirGuid", &SlingShotBall::dirGuid);
  t.Field("beShoot", &SlingShotBall::beShoot);
  t.Field("willDestroy", &SlingShotBall::willDestroy);
}

TETHERED_COMPONENT(SlingShotBall)

void SlingShotBall::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  // Kinematic, so gravity does not pull the ball out of the band before the shot.
  if (rigi) rigi->SetIsKinematic(true);
  lastPosition = transform()->position();
}

void SlingShotBall::Update() {
  if (!InGame()) return;
  if (engine::Input::GetPrimaryPointerDown()) Press();
  if (beHold && !beShoot && engine::Input::GetPrimaryPointer()) Hold();
  if (beHold && engine::Input::GetPrimaryPointerUp()) Shoot();
}

void SlingShotBall::Press() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || beShoot) return;
  ray = camera->ScreenPointToRay(Vector3(engine::Input::primaryPointerPosition()));
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, hit, kPressRayLength, engine::LayerMask::GetMask({"Ball"}))) return;
  // The drag is measured from this screen point, not from the ball's centre, so pressing the ball
  // off-centre does not make it jump.
  lastScreenPoint = Vector3(engine::Input::primaryPointerPosition());
  beHold = true;
  ShowArrow(dirGuid.get(), true);
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
}

void SlingShotBall::Hold() {
  const Vector3 pointer(engine::Input::primaryPointerPosition());
  // A slingshot is only drawn back: a pointer above the press point would push the ball forward.
  if (pointer.y > lastScreenPoint.y) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const Vector3 drag = pointer - lastScreenPoint;
  const Vector3 forward = Vector3::ProjectOnPlane(camera->transform()->forward(), Vector3::up());
  const Vector3 right = camera->transform()->right();
  // With a level camera, dragging 200 pixels straight down gives 2 units towards the camera; 400
  // pixels would give 4, which the clamp below cuts to 3. A camera looking down shortens the
  // flattened forward, so the same drag pulls less.
  moveDir = (forward * drag.y + right * drag.x) * MoveRate;
  const Vector3 target = lastPosition + Vector3::ClampMagnitude(moveDir, MaxMoveRadius);
  // The ball trails the pointer, so a full pull of 3 units takes at least 0.6 seconds, and an
  // early release shoots with the distance reached so far.
  transform()->SetPosition(
      Vector3::MoveTowards(transform()->position(), target, kPullSpeed * engine::Time::deltaTime));
  // A zero drag has no direction to turn the arrow to, so the arrow keeps its last pose.
  if (dirGuid && moveDir != Vector3::zero()) {
    dirGuid->transform()->SetPosition(transform()->position());
    dirGuid->transform()->SetRotation(engine::Quaternion::LookRotation(-moveDir));
  }
}

void SlingShotBall::Shoot() {
  // Points from the pulled ball back to its rest point, so it holds both the direction and the
  // strength of the shot.
  const Vector3 pull = lastPosition - transform()->position();
  // Let go without having pulled: the ball stays in the band and the pull stays open.
  if (beShoot || pull == Vector3::zero()) return;
  beHold = false;
  beShoot = true;
  if (rigi) {
    // Must come before the push: a kinematic body does not respond to forces.
    rigi->SetIsKinematic(false);
    rigi->AddForce(pull * kShotForce);
  }
  if (ShakeControl* shake = ShakeControl::Instance()) shake->LightShake();
  ShowArrow(dirGuid.get(), false);
}

void SlingShotBall::CheckShotEnd() {
  if (!beShoot || willDestroy || !rigi) return;
  const Vector3 velocity = rigi->velocity();
  const float speed = velocity.magnitude();
  // Just after the release the speed is still 0, as the physics step has yet to spend the push.
  // Rest therefore counts only after the ball has been seen moving: 0 is ignored, 8 sets the flag,
  // and a later 0.2 ends the shot.
  if (speed > kRestSpeed) velocityCheck = true;
  if ((velocityCheck && speed <= kRestSpeed) || velocity.y < kFallSpeed) {
    // Set before the broadcast, so a call made while listeners respond returns early and the shot
    // is reported once.
    willDestroy = true;
    Messenger::Broadcast(StringMgr::ShootAgain);
  }
}
