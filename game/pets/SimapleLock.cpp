/*
 * Gives one lock target several behaviours, chosen by lockedType when a LockHead message names it.
 * Some cases hang the head on the hinge, some make the object follow the head, and DogHouse and
 * MailBox finish their work in coroutines. OnHeadUnlock reacts for DoubleLock and MailBox alone.
 * Outcomes leave as messages: GetWinCondition from the lamp or a letter taken by the cat,
 * BouthDeathLock from several cases, while paper torn by the dog ends in GameFail after a delay.
 */
#include "SimapleLock.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Light.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/paint/PaintBrush.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void SimapleLock::Reflect(engine::FieldTable<SimapleLock>& t) {
  t.Field("lockedType", &SimapleLock::lockedType);
  t.Field("HintVfx", &SimapleLock::HintVfx);
  t.Field("curHead", &SimapleLock::curHead);
}

TETHERED_COMPONENT(SimapleLock)

void SimapleLock::Awake() {
  _hingeJoint = GetComponentInChildren<engine::HingeJoint>(true);
  rigi = GetComponentInChildren<engine::Rigidbody>(true);
}

// Listening follows the enabled state, so the SetEnabled(false) in BreakPaper also stops this
// target from answering further bites.
void SimapleLock::OnEnable() {
  Messenger::AddListener(StringMgr::LockHead, this, &SimapleLock::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &SimapleLock::OnHeadUnlock);
}

void SimapleLock::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &SimapleLock::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &SimapleLock::OnHeadUnlock);
}

void SimapleLock::OnHeadLocked(LockObjectBase* lockObj, TouchMove* head) {
  // An occupied target is not turned away here; the cases that need it test curHead themselves.
  if (lockObj != this || !head) return;
  if (HintVfx) HintVfx->gameObject()->SetActive(false);

  switch (lockedType) {
    case LockedType::TableLamp:
      head->LockHead(true);
      HingeJointLock(head);
      Messenger::Broadcast(StringMgr::BouthDeathLock);
      LightTheLamp();
      break;
    case LockedType::SimapleFollow:
      if (!curHead) SimapleFollow(head);
      break;
    case LockedType::DogHouse:
      // A cat's bite ends here with just the hint effect hidden. For a dog the house's colliders
      // go off first, so they cannot push against the body about to be hinged to it.
      if (head->selfType != CatOrDog::Dog) break;
      for (auto* collider : GetComponentsInChildren<engine::Collider>(true)) collider->SetEnabled(false);
      StartCoroutine(EnterDogHouse(head));
      break;
    case LockedType::PaperClass:
      if (curHead) break;
      curHead = head;
      // The dog tears the paper at once, without being locked to it; the cat carries it away.
      if (head->selfType == CatOrDog::Dog)
        BreakPaper(head, gameObject());
      else
        SimapleFollow(head);
      break;
    case LockedType::MailBox:
      if (curHead) break;
      curHead = head;
      StartCoroutine(TakeTheLetter(head));
      break;
    case LockedType::IceCreamTruck:
      if (curHead) break;
      curHead = head;
      head->LockHead(true);
      head->deathLock = true;
      HingeJointLock(head);
      break;
    case LockedType::RenderFollow:
      if (curHead) break;
      // SimapleFollow sets curHead itself, so this case does not.
      SimapleFollow(head);
      PaintEverything(head);
      break;
    case LockedType::DoubleLock:
      if (curHead) break;
      curHead = head;
      head->LockHead(true);
      HingeJointLock(head);
      // The first head to bite finds its partner unlocked and sends nothing. When the second one
      // locks, the check holds and the message goes out.
      if (head->otherHead && head->otherHead->IsLocked()) Messenger::Broadcast(StringMgr::BouthDeathLock);
      break;
  }
}

void SimapleLock::OnHeadUnlock(LockObjectBase* lockObj) {
  if (lockObj != this) return;
  // A DoubleLock becomes free for another bite, and a MailBox is used up. Other types ignore the
  // release and keep their curHead.
  if (lockedType == LockedType::DoubleLock) {
    HingeJointUnlock();
    curHead = nullptr;
  } else if (lockedType == LockedType::MailBox) {
    HingeJointUnlock();
    Destroy(this);
  }
}

void SimapleLock::HingeJointLock(TouchMove* head) {
  // Both the hinge and the head's body are needed; lacking either, the head's physics settings are
  // left untouched.
  if (!_hingeJoint || !head->rigi) return;
  head->rigi->SetConstraints(engine::RigidbodyConstraints::None);
  head->rigi->SetIsKinematic(false);
  _hingeJoint->SetConnectedBody(head->rigi);
}

void SimapleLock::HingeJointUnlock() {
  if (!_hingeJoint) return;
  _hingeJoint->SetConnectedBody(nullptr);
  // Freezes the object's own body where it was let go.
  if (rigi) rigi->SetIsKinematic(true);
}

void SimapleLock::PaintEverything(TouchMove* head) {
  if (auto* brush = head->GetComponentInChildren<engine::PaintBrush>()) {
    // Widens the brush the head carries to all layers; the setting stays on the head's brush, not
    // on this object.
    brush->hitLayers = engine::Physics::AllLayers;
    return;
  }
  engine::Debug::LogWarning(gameObject()->path() + ": SimapleLock RenderFollow: " +
                            head->gameObject()->path() + " carries no PaintBrush, so it paints nothing");
}

void SimapleLock::FollowHead(TouchMove* head) {
  // Parenting comes first, so that the identity rotation and zero position below are relative to
  // the head and the object lands on its origin.
  transform()->SetParent(head->transform());
  transform()->SetLocalRotation(engine::Quaternion::identity());
  transform()->SetLocalPosition(engine::Vector3::zero());
}

void SimapleLock::SimapleFollow(TouchMove* head) {
  curHead = head;
  FollowHead(head);
  head->LockHead(false);
  head->isOtherMoving = true;
}

// Fades a light to intensity 1.1 over one second and reports the win when the fade completes, not
// when the bite happens.
void SimapleLock::LightTheLamp() {
  // The lamp's own light when it has one, else the scene's.
  engine::Light* found = GetComponentInChildren<engine::Light>(true);
  if (!found) found = engine::FindObjectOfType<engine::Light>();
  if (!found) {
    // Without a light the win would never be reported; the level stays winnable.
    engine::Debug::LogWarning(gameObject()->path() +
                              ": TableLamp has no light to light; the win condition counts anyway");
    Messenger::Broadcast(StringMgr::GetWinCondition);
    return;
  }
  // The lambdas copy this reference because they outlive the call. If the light is gone, the
  // getter returns the target value and the setter does nothing.
  engine::Ref<engine::Light> light = found;
  // Linked to this lamp, not the light: a light that goes mid-way still lets the win through.
  engine::Tween::To<float>([light] { return light ? light->intensity : 1.1f; },
                           [light](float v) {
                             if (light) light->intensity = v;
                           },
                           1.1f, 1.0f)
      .OnComplete([] { Messenger::Broadcast(StringMgr::GetWinCondition); });
}

engine::Coroutine SimapleLock::EnterDogHouse(engine::Ref<TouchMove> head) {
  // Resuming at the end of the frame puts the lock after the LockHead broadcast that started this
  // coroutine. The head may be destroyed meanwhile, hence the check that follows.
  co_await engine::WaitForEndOfFrame{};
  if (!head) co_return;
  head->deathLock = true;
  head->LockHead(true);
  HingeJointLock(head);
  Messenger::Broadcast(StringMgr::BouthDeathLock);
}

// Holds the head on the mailbox for 0.2 s, lets it go and hands it the letter. The cat then earns
// the win condition, while the dog tears the letter up.
engine::Coroutine SimapleLock::TakeTheLetter(engine::Ref<TouchMove> head) {
  co_await engine::WaitForEndOfFrame{};
  if (!head) co_return;
  head->deathLock = true;
  head->LockHead(true);
  HingeJointLock(head);
  co_await engine::WaitForSeconds{0.2f};
  if (!head) co_return;
  // Cleared before the release is tried, so deathLock covers just the 0.2 s hold.
  head->deathLock = false;
  // Through "HeadUnlock" this also lets go of the hinge and removes this component at the end of
  // the frame; the rest of this step still runs.
  head->TryUnlockHead();
  engine::Transform* letter = transform()->Find("Letter");
  // A missing letter does not stop the sequence: the cat still wins, and for the dog the mailbox
  // object itself is passed on as the paper.
  if (!letter) {
    engine::Debug::LogWarning(gameObject()->path() + ": MailBox has no \"Letter\" to take");
  } else {
    letter->SetParent(head->transform());
    letter->SetLocalPosition(engine::Vector3::zero());
    letter->SetLocalRotation(engine::Quaternion::identity());
  }
  if (head->selfType == CatOrDog::Dog)
    BreakPaper(head, letter ? letter->gameObject() : gameObject());
  else
    Messenger::Broadcast(StringMgr::GetWinCondition);
}

void SimapleLock::BreakPaper(TouchMove* dog, engine::GameObject* paper) {
  // Set now, although GameFail follows two seconds later, so the cause is already recorded when
  // the fail comes.
  if (GameControl* gc = GameControl::Instance()) gc->FailByDog = true;
  dog->AnimalShout();
  SetEnabled(false);
  // Has to come before Breaks is activated; afterwards the search would also find the pieces and
  // hide them.
  for (auto* renderer : paper->GetComponentsInChildren<engine::Renderer>()) renderer->SetEnabled(false);
  if (engine::Transform* breaks = paper->transform()->Find("Breaks")) {
    // The pieces appear one unit above the dog's position.
    breaks->SetPosition(dog->transform()->position() + engine::Vector3::up());
    breaks->gameObject()->SetActive(true);
    for (auto& piece : breaks->gameObject()->children()) {
      // Each piece gets its own collider and body, so the pieces fall and collide separately.
      piece->AddComponent<engine::MeshCollider>();
      piece->AddComponent<engine::Rigidbody>();
    }
  }
  dog->ShakeHead();
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  // The fail belongs to the torn paper, which stays in the level: the mailbox's component is
  // removed before the 2 s are up, and a fail tied to it would never come.
  engine::Tween::DelayedCall(2.0f, [] {
    if (GameControl* gc = GameControl::Instance()) gc->GameFail();
  }).SetLink(paper);
}
