/*
 * Turns a bite on this object into a ride along the rope's negative right axis. The LockHead
 * message lands in OnHeadLocked, which joins the biting head to the hinge, clears the obstacle and
 * gives the other head sideways steering. It also starts StartSliding, which sets startMove after
 * a short delay; from then on Update moves the object and pulls the other head down while the game
 * is InGame.
 */
#include "Strop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/pets/TouchMove.h"

namespace {

bool InPlay() {
  GameControl* gc = GameControl::Instance();
  return gc && gc->gameProcess == GameProcess::InGame;
}

}  // namespace

void Strop::Reflect(engine::FieldTable<Strop>& t) {
  t.Field("rope", &Strop::rope);
  t.Field("obstacle", &Strop::obstacle);
  t.Field("speed", &Strop::speed).Range(0, 1000);
}

TETHERED_COMPONENT(Strop)

void Strop::Awake() {
  _hingeJoint = GetComponent<engine::HingeJoint>();
  Messenger::AddListener(StringMgr::LockHead, this, &Strop::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &Strop::OnHeadUnlock);
  Messenger::AddListener(StringMgr::GameStart, this, &Strop::OnGameStart);
}

void Strop::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &Strop::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &Strop::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::GameStart, this, &Strop::OnGameStart);
}

void Strop::OnGameStart() {
  if (startMove)
    if (CameraControl* cam = CameraControl::Instance()) cam->ChangeCamera(CameraType::CM_StropView);
}

void Strop::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  // LockHead is a broadcast, so a target has to pick out the bites meant for itself. While curHead
  // is set, a second head is turned away.
  if (lockObj != this || !head || curHead) return;
  head->LockHead(true);
  curHead = head;
  if (head->rigi) head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
  if (_hingeJoint) _hingeJoint->SetConnectedBody(head->rigi);
  if (obstacle) obstacle->SetActive(false);
  StartCoroutine(StartSliding());
  if (TouchMove* other = head->otherHead.get()) {
    other->InAir = true;
    auto* steer = other->gameObject()->AddComponent<SimapleMove>();
    steer->SetForceRate(kRiderForceRate);
    steer->moveWay = SimapleMoveType::MoveX;
    steer->controlType = other->selfType;
  }
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->StropArriveAudio);
}

engine::Coroutine Strop::StartSliding() {
  co_await engine::WaitForSeconds{kStartDelay};
  startMove = true;
  // If the delay runs out before play has begun, the camera is left alone here; OnGameStart then
  // finds startMove already true and switches it.
  if (InPlay())
    if (CameraControl* cam = CameraControl::Instance()) cam->ChangeCamera(CameraType::CM_StropView);
}

void Strop::Update() {
  if (!startMove || !InPlay()) return;
  // The step is scaled by frame time: at speed 16 and a 0.02 s frame it is 0.32 units. World space
  // keeps this object's own rotation out of the path.
  if (rope) transform()->Translate(-rope->right() * (speed * engine::Time::deltaTime), engine::Space::World);
  if (otherHead && otherHead->rigi) otherHead->rigi->AddForce({0, kPullDown, 0});
}

void Strop::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  if (_hingeJoint) _hingeJoint->SetConnectedBody(nullptr);
  curHead = nullptr;
}
