#include "SimapleMove.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/ui/GamePlayPanel.h"

using engine::Vector3;

void SimapleMove::Reflect(engine::FieldTable<SimapleMove>& t) {
  t.Field("moveWay", &SimapleMove::moveWay);
  t.Field("controlType", &SimapleMove::controlType);
  t.Field("FollowRotation", &SimapleMove::FollowRotation);
  t.Property("ForceRate", &SimapleMove::ForceRate, &SimapleMove::SetForceRate);
}

TETHERED_COMPONENT(SimapleMove)

void SimapleMove::SetForceRate(float value) { forceRate = std::max(value, 0.0f); }

void SimapleMove::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  playPanel = engine::FindObjectOfType<GamePlayPanel>();
}

Vector3 SimapleMove::DirectionFor(SimapleMoveType way, Vector3 screenDir) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return Vector3::zero();
  const Vector3 forward = Vector3::ProjectOnPlane(camera->transform()->forward(), Vector3::up());
  const Vector3 right = Vector3::ProjectOnPlane(camera->transform()->right(), Vector3::up());
  switch (way) {
    case SimapleMoveType::MoveX:
      return right * screenDir.x;
    case SimapleMoveType::MoveZ:
      return forward * screenDir.y;
    case SimapleMoveType::None:
      break;
  }
  return forward * screenDir.y + right * screenDir.x;
}

void SimapleMove::Update() {
  const GameControl* control = GameControl::Instance();
  if (!control || control->gameProcess != GameProcess::InGame) {
    // Nothing is pushed out of play, but a finger lifted over the end panels still lets go, or a
    // held object would roll on behind them unbraked.
    if (isHold && !engine::Input::GetPrimaryPointer()) LetGo();
    return;
  }
  const Vector3 pointer(engine::Input::primaryPointerPosition());

  if (engine::Input::GetPrimaryPointerDown()) {
    // One placed in a level wakes before the controller has pushed the panel.
    if (!playPanel) playPanel = engine::FindObjectOfType<GamePlayPanel>();
    isHold = true;
    lastPoints[0] = pointer;
    if (playPanel) playPanel->OnMouseClickDown(controlType);
  }
  // A pointer that was already down when the steering began has no centre to measure from.
  if (isHold && engine::Input::GetPrimaryPointer()) {
    if (pointer != lastPoints[0] && Vector3::Distance(pointer, lastPoints[0]) >= deltaDis) {
      screenDir = pointer - lastPoints[0];
      moveDir = DirectionFor(moveWay, screenDir).normalized();
      if (rigi) {
        // The speed cap below runs before the physics step spends this push, so a push worth more
        // than the top speed in one step (the barrow's) would carry the body through walls and off
        // the ground before any cap saw it.
        const float most = rigi->mass() * GameSetting::MaxSpd / engine::Time::fixedDeltaTime;
        rigi->AddForce(moveDir * std::min(GameSetting::_force * forceRate, most));
      }
    }
    if (playPanel) playPanel->OnMouseHold(controlType);
  }
  if (engine::Input::GetPrimaryPointerUp()) LetGo();
}

void SimapleMove::LetGo() {
  isHold = false;
  if (playPanel) playPanel->OnMouseClickUp(controlType);
}

void SimapleMove::LateUpdate() {
  if (!rigi) return;
  if (isHold) {
    rigi->SetVelocity(Vector3::ClampMagnitude(rigi->velocity(), GameSetting::MaxSpd));
    if (FollowRotation) {
      // Facing a zero motion is undefined: the object keeps its heading.
      const Vector3 flat = Vector3::ProjectOnPlane(rigi->velocity(), Vector3::up());
      if (flat.sqrMagnitude() > 1e-8f) transform()->SetRotation(engine::Quaternion::LookRotation(flat));
    }
  } else {
    const float t = std::min(30.0f * engine::Time::deltaTime, 1.0f);
    rigi->SetVelocity(Vector3::Lerp(rigi->velocity(), Vector3::zero(), t));
    rigi->SetAngularVelocity(Vector3::Lerp(rigi->angularVelocity(), Vector3::zero(), t));
  }
}
