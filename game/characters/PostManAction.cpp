/*
 * Keeps the postman standing while the dog barks, then sends him to OutLetter once a LockHead
 * message names a dog. OnHeadLocked ends the barking, turns him and sets walkState; Update moves
 * him until he is in range and starts PutLetter, which swaps the letters and broadcasts the win.
 * Walking and barking advance only while the game is in its InGame state, but the lock message is
 * handled in any state.
 */
#include "PostManAction.h"

#include "engine/anim/Animator.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Sprite.h"
#include "game/characters/AnimatorWaits.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void PostManAction::Reflect(engine::FieldTable<PostManAction>& t) {
  t.Field("HandleLetter", &PostManAction::HandleLetter);
  t.Field("OutLetter", &PostManAction::OutLetter);
  t.Field("HintSprite", &PostManAction::HintSprite);
  t.Field("HintPoint", &PostManAction::HintPoint);
  t.Field("speed", &PostManAction::speed).Range(0, 100);
}

TETHERED_COMPONENT(PostManAction)

void PostManAction::Awake() {
  anim = GetComponentInChildren<engine::Animator>(true);
  if (OutLetter) OutLetter->SetActive(false);
  if (anim) anim->SetBool("FearState", true);
  FindDog();
}

void PostManAction::Start() {
  if (!Dog) FindDog();  // the pair may be made after him
  Messenger::Broadcast(StringMgr::otherHintBroadcast, HintObject(), HintSprite);
}

void PostManAction::OnEnable() {
  Messenger::AddListener(StringMgr::LockHead, this, &PostManAction::OnHeadLocked);
}

void PostManAction::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &PostManAction::OnHeadLocked);
}

void PostManAction::FindDog() {
  // The first dog found is kept. With none in the scene, Dog stays unset and the bark in Update is
  // skipped.
  for (auto* head : engine::FindObjectsOfType<TouchMove>())
    if (head->selfType == CatOrDog::Dog) {
      Dog = head;
      return;
    }
}

engine::GameObject* PostManAction::HintObject() { return HintPoint ? HintPoint->gameObject() : gameObject(); }

void PostManAction::Update() {
  GameControl* gc = GameControl::Instance();
  if (!gc || gc->gameProcess != GameProcess::InGame) return;
  const float dt = engine::Time::deltaTime;
  if (walkState) {
    transform()->Translate(transform()->forward() * (speed * dt), engine::Space::World);
    // OutLetter is still inactive here, yet its transform already marks the stopping place. The
    // distance includes height: with the mailbox 3 units higher, he stops once less than 4 units
    // away on the ground.
    if (OutLetter && engine::Vector3::Distance(transform()->position(), OutLetter->transform()->position()) <
                         PostDistance) {
      walkState = false;
      if (!posting_) {
        posting_ = true;
        StartCoroutine(PutLetter());
      }
    }
  }
  ShoutTimer.OnUpdate(dt);
  if (ShoutTimer.IsFinish && !stopShout) {
    // Restarting before the bark begins the next interval, so barks stay spaced by the timer
    // instead of following on each frame.
    ShoutTimer.ReStart();
    if (Dog) Dog->AnimalShout();
  }
}

void PostManAction::OnHeadLocked(LockObjectBase*, TouchMove* head) {
  if (!head || head->selfType != CatOrDog::Dog) return;
  if (anim) {
    anim->SetBool("FearState", false);
    anim->SetTrigger("Walk");
  }
  stopShout = true;
  walkState = true;
  if (auto* cameras = CameraControl::Instance()) cameras->ChangeCamera(CameraType::CM_LookForward);
  if (OutLetter) {
    engine::Vector3 at = OutLetter->transform()->position();
    // Levelling the target with his own height makes LookAt turn him without tilting. Update walks
    // along forward, so a tilt would carry him up or down.
    at.y = transform()->position().y;
    transform()->LookAt(at);
  }
  Messenger::Broadcast(StringMgr::otherHideHint, HintObject());
}

engine::Coroutine PostManAction::PutLetter() {
  if (anim) anim->SetTrigger("PutLetterState");
  // The rest of the frame gives the animator time to take up the trigger before its upcoming clip
  // is asked for the wait.
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{UpcomingClipCount(anim.get())};
  if (HandleLetter) HandleLetter->SetActive(false);
  if (OutLetter) OutLetter->SetActive(true);
  Messenger::Broadcast(StringMgr::GetWinCondition);
}
