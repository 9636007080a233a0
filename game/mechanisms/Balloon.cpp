/*
 * Takes a pet's head, inflates once both heads are locked, then carries the holder under player
 * steering until it arrives. LockHead stores the head in curHead and ties it to the hinge;
 * BouthDeathLock starts the tweens, whose completion calls LiftOff. OnArrivedPoint undoes the
 * flight state and hands the camera back through a coroutine. The later steps depend on curHead,
 * which UnlockHead can clear at any point between them.
 */
#include "Balloon.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/CameraControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/pets/TouchMove.h"

using engine::RigidbodyConstraints;

void Balloon::Reflect(engine::FieldTable<Balloon>& t) {
  t.Field("selfHintSprite", &Balloon::selfHintSprite);
  t.Field("OtherHintSprite", &Balloon::OtherHintSprite);
}

TETHERED_COMPONENT(Balloon)

void Balloon::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  _hingeJoint = GetComponent<engine::HingeJoint>();
  meshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  Messenger::AddListener(StringMgr::LockHead, this, &Balloon::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &Balloon::OnHeadUnlock);
  Messenger::AddListener(StringMgr::GameStart, this, &Balloon::OnGameStart);
  Messenger::AddListener(StringMgr::BouthDeathLock, this, &Balloon::OnBouthDeathLock);
}

void Balloon::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &Balloon::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &Balloon::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::GameStart, this, &Balloon::OnGameStart);
  Messenger::RemoveListener(StringMgr::BouthDeathLock, this, &Balloon::OnBouthDeathLock);
}

void Balloon::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  // LockHead carries whichever object was bitten, so other targets are dropped, and so is a second
  // head while one is held.
  if (lockObj != this || !head || curHead) return;
  head->LockHead(true);
  // Must be set before the broadcasts below: BouthDeathLock calls this balloon's own handler
  // within the same call, and that handler returns when curHead is empty.
  curHead = head;
  if (head->rigi) {
    head->rigi->SetConstraints(RigidbodyConstraints::None);
    if (_hingeJoint) _hingeJoint->SetConnectedBody(head->rigi);
  }
  Messenger::Broadcast(StringMgr::ShowBitIt, this, head);
  TouchMove* other = head->otherHead.get();
  if (other && other->IsLocked()) {
    Messenger::Broadcast(StringMgr::BouthDeathLock);
    return;
  }
  if (other) Messenger::Broadcast(StringMgr::HintBroadcast, other->selfType, OtherHintSprite);
}

void Balloon::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  curHead = nullptr;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
}

void Balloon::OnGameStart() { Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Cat, selfHintSprite); }

void Balloon::OnBouthDeathLock() {
  // Lift-off carries the holding head: without one the balloon stays where it is, flat.
  if (!curHead || inflating_) return;
  // Set before the tweens start, so another BouthDeathLock during the fill doesn't start them
  // twice.
  inflating_ = true;
  fill_ = 0;
  // Tweens the fill from 0 to 95; completion then sets the full weight of 100 and lifts off. The
  // scale, height and rotation tweens below share FillTime, so they run alongside the fill.
  engine::Tween::To<int>([this] { return fill_; },
                         [this](int v) {
                           fill_ = v;
                           if (meshRenderer) meshRenderer->SetBlendShapeWeight(0, static_cast<float>(v));
                         },
                         95, FillTime)
      .OnComplete([this] {
        if (meshRenderer) meshRenderer->SetBlendShapeWeight(0, 100);
        LiftOff();
      });
  if (meshRenderer) engine::Tween::Scale(meshRenderer->transform(), 1.5f, FillTime);
  engine::Tween::MoveY(transform(), targetHeight, FillTime);
  engine::Tween::Rotate(transform(), engine::Vector3::zero(), FillTime);
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->FillBalloonAudio);
}

void Balloon::LiftOff() {
  TouchMove* head = curHead.get();
  if (!head) {
    // Let go while inflating: nothing to carry.
    engine::Debug::LogWarning(gameObject()->path() + ": Balloon lost its head while inflating; it stays");
    return;
  }
  CameraControl* cameras = CameraControl::Instance();
  // Read before the switch to the bowling camera, because CameraBack returns to this value.
  lastCMtype = cameras->GetCurCamera();
  cameras->ChangeCamera(CameraType::CM_Bowling);
  head->InAir = true;
  if (head->otherHead) {
    // Both heads count as airborne, but only the other one is asked to let go; the holder stays on
    // the hinge.
    head->otherHead->InAir = true;
    head->otherHead->TryUnlockHead();
  }
  if (_hingeJoint) _hingeJoint->SetAxis(engine::Vector3::zero());
  auto* steering = gameObject()->AddComponent<SimapleMove>();
  steering->SetForceRate(0.6f);
  steering->controlType = head->selfType;
  if (rigi) {
    // Physics takes over from the tweens here: the body can move sideways, while the frozen Y
    // keeps the height it has reached.
    rigi->SetIsKinematic(false);
    rigi->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  }
  Messenger::Broadcast(StringMgr::ShowControlImage, head->selfType);
}

void Balloon::OnArrivedPoint() {
  // Works on a copy, since an UnlockHead broadcast for this balloon empties curHead.
  engine::Ref<TouchMove> head = curHead;
  if (head) {
    head->InAir = false;
    if (head->otherHead) head->otherHead->InAir = false;
    head->TryUnlockHead();
  }
  if (auto* steering = GetComponent<SimapleMove>()) steering->SetEnabled(false);
  // Back to kinematic, so forces no longer move the body while CameraBack's tween raises it.
  if (rigi) rigi->SetIsKinematic(true);
  CameraControl::Instance()->ChangeCamera(CameraType::None);
  StartCoroutine(CameraBack());
}

engine::Coroutine Balloon::CameraBack() {
  // Leaves CameraType::None in place until the end of the frame before the earlier camera returns.
  co_await engine::WaitForEndOfFrame{};
  CameraControl::Instance()->ChangeCamera(lastCMtype);
  // With a targetHeight of 4, the balloon heads for 12 over two seconds.
  engine::Tween::MoveY(transform(), 3 * targetHeight, 2.0f);
}
