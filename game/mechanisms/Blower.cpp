/*
 * Ties the biting head to the hinge and hangs the wind effect on the other head, then undoes both
 * when the bite ends. The lock messages concern any lock object, so the handlers compare lockObj
 * with this blower before acting on it. curHead marks the bite in progress.
 */
#include "Blower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void Blower::Reflect(engine::FieldTable<Blower>& t) {
  t.Field("selfHintSprite", &Blower::selfHintSprite);
  t.Field("OtherHintSprite", &Blower::OtherHintSprite);
  t.Field("WindVfx", &Blower::WindVfx);
}

TETHERED_COMPONENT(Blower)

void Blower::Awake() {
  // The pose is saved relative to the parent and later restored under the blower, so WindVfx has
  // to start as its direct child.
  if (WindVfx) {
    windLocalPosition = WindVfx->transform()->localPosition();
    windLocalRotation = WindVfx->transform()->localRotation();
  }
  _hingeJoint = GetComponent<engine::HingeJoint>();
  Messenger::AddListener(StringMgr::LockHead, this, &Blower::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &Blower::OnHeadUnlock);
  Messenger::AddListener(StringMgr::GameStart, this, &Blower::OnGameStart);
}

void Blower::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &Blower::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &Blower::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::GameStart, this, &Blower::OnGameStart);
}

void Blower::OnGameStart() { Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Dog, selfHintSprite); }

void Blower::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  if (!head) return;
  // The first bite wins: while curHead is set, another lock of this blower changes nothing.
  if (lockObj == this && !curHead) {
    head->LockHead(true);
    curHead = head;
    if (head->rigi) head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
    if (_hingeJoint) _hingeJoint->SetConnectedBody(head->rigi);
    Messenger::Broadcast(StringMgr::ShowBitIt, this, head);
    TouchMove* other = head->otherHead.get();
    // This path leaves the wind where it is and only hides it; OnHeadUnlock shows it again.
    if (!other || other->IsLocked()) {
      Messenger::Broadcast(StringMgr::BouthDeathLock);
      ShowWind(false);
      return;
    }
    Messenger::Broadcast(StringMgr::HintBroadcast, other->selfType, OtherHintSprite);
    if (WindVfx) {
      engine::Transform* wind = WindVfx->transform();
      // The parent comes first because the offset is local to it: the wind ends up 1.5 along the
      // other head's own z axis and turns with that head.
      wind->SetParent(other->transform());
      wind->SetLocalPosition(kWindOffset);
      wind->SetRotation(other->transform()->rotation());
    }
    ShowWind(true);
    return;
  }
  // The blowing pet bit something else: no one aims the wind any more.
  if (curHead && lockObj != this && head == otherHead.get()) ShowWind(false);
}

void Blower::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  curHead = nullptr;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  if (WindVfx) {
    engine::Transform* wind = WindVfx->transform();
    // Reparented before the saved local pose is applied, since those values would mean another
    // place under the head.
    wind->SetParent(transform());
    wind->SetLocalPosition(windLocalPosition);
    wind->SetLocalRotation(windLocalRotation);
  }
  ShowWind(true);
}

void Blower::ShowWind(bool show) {
  if (WindVfx) WindVfx->gameObject()->SetActive(show);
}
