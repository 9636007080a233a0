/*
 * Lends the water spray to the free head while the other head holds the tap. Awake records the
 * spray's place under the tap, OnHeadLocked moves it to the other head, and ReturnWater restores
 * the recorded place on unlock or level init. Hints follow the same events: the tap's own hint is
 * broadcast at game start and again after a release, the fire hint on a bite.
 */
#include "WaterFaucet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void WaterFaucet::Reflect(engine::FieldTable<WaterFaucet>& t) {
  t.Field("waterParticle", &WaterFaucet::waterParticle);
  t.Field("HintSprite", &WaterFaucet::HintSprite);
  t.Field("FireSprite", &WaterFaucet::FireSprite);
}

TETHERED_COMPONENT(WaterFaucet)

void WaterFaucet::Awake() {
  if (waterParticle) {
    // Recorded before a bite can move the spray to a head; ReturnWater depends on these two
    // values.
    waterLocalPosition = waterParticle->localPosition();
    waterLocalRotation = waterParticle->localRotation();
  }
  _hingeJoint = GetComponent<engine::HingeJoint>();
  Messenger::AddListener(StringMgr::LockHead, this, &WaterFaucet::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &WaterFaucet::OnHeadUnlock);
  Messenger::AddListener(StringMgr::LevelInit, this, &WaterFaucet::OnLevelInit);
  Messenger::AddListener(StringMgr::GameStart, this, &WaterFaucet::OnGameStart);
}

// The listeners are dropped at destruction, not on disable, so they outlast a spell of being
// disabled.
void WaterFaucet::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &WaterFaucet::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &WaterFaucet::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::LevelInit, this, &WaterFaucet::OnLevelInit);
  Messenger::RemoveListener(StringMgr::GameStart, this, &WaterFaucet::OnGameStart);
}

void WaterFaucet::OnLevelInit(int) { ReturnWater(); }

void WaterFaucet::OnGameStart() { Messenger::Broadcast(StringMgr::HintBroadcast, suitHead, HintSprite); }

void WaterFaucet::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  if (lockObj != this || !head || curHead) return;
  curHead = head;
  head->LockHead(true);
  // Without a second pet the spray stays on the tap.
  if (TouchMove* other = head->otherHead.get(); other && waterParticle) {
    // The parent has to change first: the zero position is then relative to the new head and puts
    // the spray at its origin.
    waterParticle->SetParent(other->transform());
    waterParticle->SetLocalPosition(engine::Vector3::zero());
    waterParticle->SetRotation(other->transform()->rotation());
  }
  // The head's constraints are lifted only when there is a hinge to hold it in their place.
  if (_hingeJoint && head->rigi) {
    head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
    _hingeJoint->SetConnectedBody(head->rigi);
  }
  Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Cat, FireSprite);
  Messenger::Broadcast(StringMgr::ShowBitIt, this, head);
}

void WaterFaucet::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  curHead = nullptr;
  ReturnWater();
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  Messenger::Broadcast(StringMgr::HintBroadcast, suitHead, HintSprite);
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Cat);
}

void WaterFaucet::ReturnWater() {
  if (!waterParticle) return;
  // The saved values are local to the tap, so they are right only once the spray is its child
  // again.
  waterParticle->SetParent(transform());
  waterParticle->SetLocalPosition(waterLocalPosition);
  waterParticle->SetLocalRotation(waterLocalRotation);
}
