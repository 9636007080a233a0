/*
 * Ties an oar to the head that bites it and turns the oar's swings into pushes on the ship.
 * LockHead attaches the oar and frees its body, UnlockHead detaches and freezes it again. When the
 * partner head is locked too, BouthLock is broadcast, and from then on trigger contacts are read
 * as strokes. Awake must run first, as it fetches the body, joint and ship the handlers use.
 */
#include "OarAction.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/Ship.h"
#include "game/pets/TouchMove.h"

namespace {

// Only the name is lowered, so part must be given in lower case: "Oar_Back" matches "back". The
// unsigned char matters because tolower is undefined for negative values.
bool NameHas(const std::string& name, const char* part) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find(part) != std::string::npos;
}

}  // namespace

void OarAction::Reflect(engine::FieldTable<OarAction>& t) {
  t.Field("hintVfx", &OarAction::hintVfx);
  t.Field("HintSprite", &OarAction::HintSprite);
}

TETHERED_COMPONENT(OarAction)

void OarAction::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  // Fetched before HoldInOarlock adds a second hinge to this object, so this one is the joint that
  // links the oar to the pet.
  _hingeJoint = GetComponent<engine::HingeJoint>();
  ship = GetComponentInParent<Ship>();
  Messenger::AddListener(StringMgr::LockHead, this, &OarAction::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &OarAction::OnHeadUnlock);
  Messenger::AddListener(StringMgr::BouthLock, this, &OarAction::OnBouthLock);
}

void OarAction::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &OarAction::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &OarAction::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::BouthLock, this, &OarAction::OnBouthLock);
}

void OarAction::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  // The message reaches every oar, so each one checks that it is meant; an oar that already has a
  // head keeps it.
  if (lockObj != this || !head || curHead) return;
  head->LockHead(true);
  curHead = head;
  if (head->rigi) head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
  if (_hingeJoint) _hingeJoint->SetConnectedBody(head->rigi);
  if (rigi) {
    // The hinge to the hull is made while the oar is still kinematic, so the body is never free
    // without it.
    HoldInOarlock();
    rigi->SetIsKinematic(false);
  }
  Messenger::Broadcast(StringMgr::HintBroadcast, head->selfType, HintSprite);
  if (hintVfx) hintVfx->gameObject()->SetActive(false);
  // Only the later of the two heads finds its partner locked, so the second bite is the one that
  // starts the rowing.
  if (head->otherHead && head->otherHead->IsLocked()) Messenger::Broadcast(StringMgr::BouthLock);
}

// Without an oarlock a bitten oar is a loose body on the pet's teeth: the pet walks off with it
// and the boat is left behind.
void OarAction::HoldInOarlock() {
  // The oarlock is made at the first bite and kept after release, so later bites reuse it. Without
  // a ship or a hull body the oar stays loose.
  if (oarlock_ || !ship) return;
  auto* hull = ship->GetComponent<engine::Rigidbody>();
  if (!hull) return;
  oarlock_ = gameObject()->AddComponent<engine::HingeJoint>();
  oarlock_->SetAxis(engine::Vector3::up());
  oarlock_->SetUseLimits(true);
  oarlock_->SetLimits({-kSwingDegrees, kSwingDegrees});
  oarlock_->SetConnectedBody(hull);
}

void OarAction::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  curHead = nullptr;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  // Kinematic again, so the released oar holds its pose instead of being moved by forces.
  if (rigi) rigi->SetIsKinematic(true);
}

void OarAction::OnBouthLock() { BouthLock = true; }

void OarAction::OnTriggerEnter(engine::Collider* other) {
  if (!BouthLock) return;
  const std::string& name = other->gameObject()->name();
  // haveReady starts true, so the first "back" contact already pushes. After that, back, back,
  // forward, back gives one push for the first contact and one for the last; the repeated "back"
  // does nothing.
  if (NameHas(name, "back") && haveReady) {
    if (ship) ship->AddForce();
    haveReady = false;
  } else if (NameHas(name, "forward")) {
    haveReady = true;
  }
}
