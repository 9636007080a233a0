/*
 * Holds one head at a time and, where a hinge is present, joins the head's body to it. The hint is
 * broadcast at game start; a bite answers with ShowBitIt, and a release clears the hinge and
 * curHead so that another bite can be accepted.
 */
#include "Wood.h"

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

void Wood::Reflect(engine::FieldTable<Wood>& t) {
  t.Field("hintSprite", &Wood::hintSprite);
  t.Field("vfx", &Wood::vfx);
}

TETHERED_COMPONENT(Wood)

void Wood::Awake() {
  _hingeJoint = GetComponent<engine::HingeJoint>();
  Messenger::AddListener(StringMgr::GameStart, this, &Wood::BroadcastHint);
  Messenger::AddListener(StringMgr::LockHead, this, &Wood::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &Wood::OnHeadUnlock);
}

void Wood::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &Wood::BroadcastHint);
  Messenger::RemoveListener(StringMgr::LockHead, this, &Wood::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &Wood::OnHeadUnlock);
}

// The hint goes out under Default, not under the inherited suitHead.
void Wood::BroadcastHint() { Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, hintSprite); }

void Wood::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  if (lockObj != this || !head || curHead) return;
  head->LockHead(true);
  curHead = head;
  // Without a hinge the head keeps its constraints and is held by LockHead alone.
  if (_hingeJoint && head->rigi) {
    head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
    _hingeJoint->SetConnectedBody(head->rigi);
  }
  Messenger::Broadcast(StringMgr::ShowBitIt, this, head);
  // Nothing here turns the effect on again, so it stays hidden after a release.
  if (vfx) vfx->gameObject()->SetActive(false);
}

void Wood::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  curHead = nullptr;
}
