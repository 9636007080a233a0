/*
 * Lets a head turn the valve's handle through a hinge and opens the valve when the handle comes
 * close enough to TargetRotation. OnHeadLocked makes the handle's body movable and sets islock,
 * which lets Update compare angles; OnHeadUnlock undoes both. Open runs once, guarded by
 * getCondition, and ends in either a win condition or a released head, depending on valveType.
 */
#include "WaterValve.h"

#include "engine/core/Debug.h"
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

void WaterValve::Reflect(engine::FieldTable<WaterValve>& t) {
  t.Field("valveType", &WaterValve::valveType);
  t.Field("HintSprite", &WaterValve::HintSprite);
  t.Field("TargetRotation", &WaterValve::TargetRotation);
  t.Field("WaterVfx", &WaterValve::WaterVfx);
}

TETHERED_COMPONENT(WaterValve)

void WaterValve::Awake() {
  if (transform()->childCount() > 0) {
    engine::Transform* handle = transform()->GetChild(0);
    _hingeJoint = handle->gameObject()->GetComponent<engine::HingeJoint>();
    hingeRigi = handle->gameObject()->GetComponent<engine::Rigidbody>();
  }
  // The valve still registers its listeners after this warning; later uses of the joint and the
  // body are each checked for null.
  if (!_hingeJoint || !hingeRigi)
    engine::Debug::LogWarning(
        gameObject()->path() +
        ": WaterValve's first child has no hinge joint and rigid body; it cannot be turned");
  Messenger::AddListener(StringMgr::LockHead, this, &WaterValve::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &WaterValve::OnHeadUnlock);
  Messenger::AddListener(StringMgr::LevelInit, this, &WaterValve::OnLevelInit);
  Messenger::AddListener(StringMgr::GameStart, this, &WaterValve::BroadcastHint);
}

void WaterValve::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &WaterValve::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &WaterValve::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::LevelInit, this, &WaterValve::OnLevelInit);
  Messenger::RemoveListener(StringMgr::GameStart, this, &WaterValve::BroadcastHint);
}

void WaterValve::OnLevelInit(int) { transform()->SetRotation(engine::Quaternion::identity()); }

void WaterValve::BroadcastHint() { Messenger::Broadcast(StringMgr::HintBroadcast, suitHead, HintSprite); }

void WaterValve::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  if (lockObj != this || !head || curHead) return;
  head->LockHead(true);
  if (head->rigi) head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
  if (_hingeJoint) _hingeJoint->SetConnectedBody(head->rigi);
  // A kinematic body ignores joint forces, so the handle can follow the head only after this.
  if (hingeRigi) hingeRigi->SetIsKinematic(false);
  islock = true;
  curHead = head;
  Messenger::Broadcast(StringMgr::HideHint, suitHead);
  Messenger::Broadcast(StringMgr::ShowBitIt, this, head);
}

void WaterValve::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  curHead = nullptr;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  // Kinematic again, the handle stays at the angle where it was let go instead of swinging on.
  if (hingeRigi) hingeRigi->SetIsKinematic(true);
  islock = false;
  Messenger::Broadcast(StringMgr::HintBroadcast, suitHead, HintSprite);
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Cat);
}

void WaterValve::Update() {
  if (getCondition || !islock || !hingeRigi) return;
  // For a target 90 degrees away about one axis, a handle turned by 81 is 9 degrees off and opens
  // the valve, while one turned by 75 is 15 off and does not.
  if (engine::Quaternion::Angle(hingeRigi->transform()->localRotation(), TargetRotation) < kOpenAngle) Open();
}

void WaterValve::Open() {
  getCondition = true;
  // The handle may be almost 10 degrees short at this point, so it is snapped to the exact target
  // and then frozen there.
  hingeRigi->transform()->SetLocalRotation(TargetRotation);
  hingeRigi->SetIsKinematic(true);
  if (WaterVfx) {
    WaterVfx->gameObject()->SetActive(true);
    WaterVfx->Play();
  }
  if (valveType == ValveType::Door) {
    Messenger::Broadcast(StringMgr::OpenTheValve);
    // The head is released while this component still exists and listens, so OnHeadUnlock can
    // detach the hinge. Destroy then removes the component, not its object.
    if (TouchMove* head = curHead.get()) head->UnlockHead();
    Destroy(this);
    return;
  }
  Messenger::Broadcast(StringMgr::GetWinCondition);
}
