/*
 * Turns a head locking onto this object into one win condition gained, and its release into one
 * lost. Awake subscribes to the lock, unlock and game start messages and OnDestroy drops the same
 * three, so the two lists must stay matched. The hint goes out at game start and again after an
 * unlock, while a lock hides it.
 */
#include "WinCondition.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void WinCondition::Reflect(engine::FieldTable<WinCondition>& t) {
  t.Field("VFX", &WinCondition::VFX);
  t.Field("hintSprite", &WinCondition::hintSprite);
}

TETHERED_COMPONENT(WinCondition)

void WinCondition::Awake() {
  _hingeJoint = GetComponent<engine::HingeJoint>();
  Messenger::AddListener(StringMgr::LockHead, this, &WinCondition::OnLock);
  Messenger::AddListener(StringMgr::UnlockHead, this, &WinCondition::OnUnlock);
  Messenger::AddListener(StringMgr::GameStart, this, &WinCondition::BroadcastHint);
}

void WinCondition::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &WinCondition::OnLock);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &WinCondition::OnUnlock);
  Messenger::RemoveListener(StringMgr::GameStart, this, &WinCondition::BroadcastHint);
}

void WinCondition::BroadcastHint() { Messenger::Broadcast(StringMgr::HintBroadcast, suitHead, hintSprite); }

void WinCondition::OnLock(LockObjectBase* obj, TouchMove* lockHead) {
  // The message names the object locked on and is heard by the other win conditions too, so
  // without this test a single lock would count once for each of them.
  if (obj != this || !lockHead) return;
  lockHead->LockHead(true);
  lockHead->deathLock = true;
  if (VFX)
    VFX->Play();
  else  // the goal is reached all the same; only the effect is missing
    engine::Debug::LogWarning(gameObject()->path() +
                              ": WinCondition has no VFX to play; the win condition counts anyway");
  // Constraints left on the body would hold it against the pull of the joint, so they are cleared
  // before it is connected.
  if (_hingeJoint && lockHead->rigi) {
    lockHead->rigi->SetConstraints(engine::RigidbodyConstraints::None);
    _hingeJoint->SetConnectedBody(lockHead->rigi);
  }
  Messenger::Broadcast(StringMgr::GetWinCondition);
  Messenger::Broadcast(StringMgr::HideHint, lockHead->selfType);
}

void WinCondition::OnUnlock(LockObjectBase* obj) {
  if (obj != this) return;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  Messenger::Broadcast(StringMgr::LoseWinCondition);
  // The goal is open again, so the hint that the lock hid is sent anew.
  BroadcastHint();
}
