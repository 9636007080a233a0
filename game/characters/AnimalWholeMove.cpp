/*
 * Moves a parent object, and its child animals with it, in a straight line to a target. Either
 * message sets walk and starts the walk animation; Update then advances the parent until it is
 * within ArriveDistance, clears walk so that one walk reports one win condition, and switches the
 * animation.
 */
#include "AnimalWholeMove.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/core/CameraControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

void AnimalWholeMove::Reflect(engine::FieldTable<AnimalWholeMove>& t) {
  t.Field("targetPoint", &AnimalWholeMove::targetPoint);
  t.Field("TempPoint", &AnimalWholeMove::TempPoint);
  t.Field("speed", &AnimalWholeMove::speed).Range(0, 100);
}

TETHERED_COMPONENT(AnimalWholeMove)

void AnimalWholeMove::Awake() {
  Messenger::AddListener(StringMgr::OpenTheValve, this, &AnimalWholeMove::OnOpenTheValve);
  Messenger::AddListener(StringMgr::ShipArrive, this, &AnimalWholeMove::OnShipArrive);
}

void AnimalWholeMove::OnDisable() {
  Messenger::RemoveListener(StringMgr::OpenTheValve, this, &AnimalWholeMove::OnOpenTheValve);
  Messenger::RemoveListener(StringMgr::ShipArrive, this, &AnimalWholeMove::OnShipArrive);
}

void AnimalWholeMove::PlayAll(const std::string& state) {
  for (int i = 0; i < transform()->childCount(); ++i)
    if (auto* anim = transform()->GetChild(i)->gameObject()->GetComponentInChildren<engine::Animator>(true))
      anim->Play(state);
}

void AnimalWholeMove::OnOpenTheValve() {
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  PlayAll("Walk");
  walk = true;
}

void AnimalWholeMove::OnShipArrive() {
  // The ship may have carried the group anywhere, so the walk starts from TempPoint with the
  // rotation reset; without one it starts where the group stands.
  if (TempPoint) transform()->SetPositionAndRotation(TempPoint->position(), engine::Quaternion::identity());
  walk = true;
  PlayAll("Walk");
  if (auto* cameras = CameraControl::Instance()) cameras->ChangeCamera(CameraType::CM_LookFocus);
}

void AnimalWholeMove::Update() {
  if (!walk || !targetPoint) return;
  const engine::Vector3 target = targetPoint->position();
  // MoveTowards stops at the target, so even a very long frame cannot overshoot and miss the
  // distance test below.
  transform()->SetPosition(
      engine::Vector3::MoveTowards(transform()->position(), target, speed * engine::Time::deltaTime));
  if (engine::Vector3::Distance(transform()->position(), target) < ArriveDistance) {
    walk = false;
    Messenger::Broadcast(StringMgr::GetWinCondition);
    // The choice depends on TempPoint being set, not on which message started the walk.
    PlayAll(TempPoint ? "Munch/Peck" : "Idle A");
  }
}
