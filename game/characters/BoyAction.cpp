/*
 * Plays the boy's part in a level, with CurState choosing which of several small scenarios runs.
 * Start prepares the scenario, then Update, the trigger callbacks and the BouthDeathLock message
 * push it forward. Scenarios that end with an animation set a trigger and start
 * SetResultAfterNextAnimation, which pauses play, waits and reports the win or the failure; the
 * others broadcast the win condition directly. OtherThings and IceCreamBalls shrink with each
 * delivery, so an empty list means that the task is done.
 */
#include "BoyAction.h"

#include <algorithm>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/SceneFile.h"
#include "engine/jobs/Tween.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeSolver.h"
#include "engine/ui/Sprite.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/CoinAction.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/pets/SimapleLock.h"
#include "game/pets/TouchMove.h"

namespace {

// The object or one of its parents carries a component registered as `type`; the balls come
// from another subsystem, and a level may hold a placeholder for a type this build lacks.
bool BelongsTo(const engine::GameObject* go, std::string_view type) {
  // Climbs from the object to the root of its hierarchy, so a collider on a child of the ball
  // still matches. Types are compared by registered name, which needs no header of the ball's
  // class. A null object gives false.
  for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
    for (auto* c : go->GetComponents<engine::Component>())
      if (engine::ComponentRegistry::NameOf(*c) == type) return true;
  return false;
}

bool InGame() {
  GameControl* gc = GameControl::Instance();
  return gc && gc->gameProcess == GameProcess::InGame;
}

void ChangeCamera(CameraType type) {
  if (CameraControl* cameras = CameraControl::Instance()) cameras->ChangeCamera(type);
}

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void BoyAction::Reflect(engine::FieldTable<BoyAction>& t) {
  t.Field("CurState", &BoyAction::CurState);
  t.Field("OtherThings", &BoyAction::OtherThings);
  t.Field("DogHead", &BoyAction::DogHead);
  t.Field("HintSprite", &BoyAction::HintSprite);
  t.Field("WantSprite", &BoyAction::WantSprite);
  t.Field("HintPoint", &BoyAction::HintPoint);
  t.Field("TempHintSprite", &BoyAction::TempHintSprite);
  t.Field("SwimRing", &BoyAction::SwimRing);
  t.Field("Upper", &BoyAction::Upper);
  t.Field("Down", &BoyAction::Down);
  t.Field("tempTarget", &BoyAction::tempTarget);
  t.Field("theTarget", &BoyAction::theTarget);
  t.Field("speed", &BoyAction::speed);
  t.Field("IceCreamBalls", &BoyAction::IceCreamBalls);
  t.Field("BallTemplate", &BoyAction::BallTemplate);
  t.Field("ForceRate", &BoyAction::ForceRate);
}

TETHERED_COMPONENT(BoyAction)

engine::GameObject* BoyAction::HintObject() { return HintPoint ? HintPoint->gameObject() : gameObject(); }

void BoyAction::Awake() {
  anim = GetComponentInChildren<engine::Animator>(true);
  rigi = GetComponentInChildren<engine::Rigidbody>(true);
}

// Subscribing here and unsubscribing in OnDisable means that a disabled boy hears neither message
// and hears both again once enabled.
void BoyAction::OnEnable() {
  Messenger::AddListener(StringMgr::GameStart, this, &BoyAction::OnGameStart);
  Messenger::AddListener(StringMgr::BouthDeathLock, this, &BoyAction::OnBouthDeathLock);
}

void BoyAction::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &BoyAction::OnGameStart);
  Messenger::RemoveListener(StringMgr::BouthDeathLock, this, &BoyAction::OnBouthDeathLock);
}

void BoyAction::SetTrigger(const char* name) {
  if (anim) anim->SetTrigger(name);
}

void BoyAction::SetWalk(bool walking) {
  if (anim) anim->SetBool("Walk", walking);
}

void BoyAction::Start() {
  switch (CurState) {
    case BoyState::Sleeping:
      // The first dog head found replaces any DogHead set earlier; if there is none, the earlier
      // value stays.
      for (TouchMove* head : engine::FindObjectsOfType<TouchMove>())
        if (head->selfType == CatOrDog::Dog) {
          DogHead = head;
          break;
        }
      break;
    case BoyState::WaitForSock:
      SetTrigger("Sit");
      // Each thing is shown again when it is delivered.
      for (auto& thing : OtherThings) SetShown(thing.get(), false);
      break;
    case BoyState::WaitForFood:
      for (auto& thing : OtherThings) SetShown(thing.get(), false);
      break;
    case BoyState::WaitForHelp:
      SetShown(SwimRing.get(), false);
      // The height has to be stored before the bobbing starts: StartBobbing measures from it and
      // Rescue returns him to it.
      InitPositionY = transform()->position().y;
      StartBobbing();
      break;
    case BoyState::EatCoin: {
      SetTrigger("GetAlive");
      auto* steering = gameObject()->AddComponent<SimapleMove>();
      steering->FollowRotation = true;
      steering->SetForceRate(1.5f);
      // His own handler for this message does nothing in this state, so the broadcast is for other
      // listeners.
      Messenger::Broadcast(StringMgr::BouthDeathLock);
      // The goal is fixed at this moment; coins that appear later do not raise it.
      CoinCount = static_cast<int>(engine::FindObjectsOfType<CoinAction>().size());
      break;
    }
    case BoyState::WaitForIceCream:
      SetTrigger("WaitForIce");
      for (auto& ball : IceCreamBalls) SetShown(ball.get(), false);
      break;
    case BoyState::PlayWhitShot:
      StartCoroutine(HitBallRoutine());
      break;
    default:
      break;
  }
}

void BoyAction::StartBobbing() {
  // From a height of 2 he sinks to -1 in one second and rises again in the next, without end until
  // StopBobbing.
  engine::Tween::MoveY(transform(), InitPositionY - 3, 1).SetLoops(-1, engine::LoopType::Yoyo);
}

void BoyAction::StopBobbing() { engine::Tween::Kill(transform()); }

void BoyAction::OnGameStart() {
  switch (CurState) {
    case BoyState::playInBallsPool:
      Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, HintSprite);
      break;
    case BoyState::WaitForHelp:
      DrownTimer.ReStart();
      Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Cat, HintSprite);
      Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Dog, TempHintSprite);
      break;
    case BoyState::Sleeping:
      Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Dog, HintSprite);
      break;
    default:
      break;
  }
  // Sent in every state, unlike the pet hints above.
  Messenger::Broadcast(StringMgr::otherHintBroadcast, HintObject(), WantSprite);
  StartCoroutine(HideHintsLater());
}

engine::Coroutine BoyAction::HideHintsLater() {
  co_await engine::WaitForSeconds{5};
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
  Messenger::Broadcast(StringMgr::otherHideHint, HintObject());
}

void BoyAction::Update() {
  // SetResultAfterNextAnimation sets PauseGame, so this test also stops the steps below once an
  // ending has begun.
  if (!InGame()) return;
  const float dt = engine::Time::deltaTime;
  switch (CurState) {
    case BoyState::Sleeping:
      WakeUpStep(dt);
      break;
    case BoyState::EatCoin: {
      // InGame() has already established that the controller exists.
      GameControl* gc = GameControl::Instance();
      // Reported once: the controller counts every report, so one per frame would overshoot.
      if (!coinsReported_ && gc->GotCoinCount == CoinCount) {
        coinsReported_ = true;
        if (auto* steering = GetComponent<SimapleMove>()) steering->SetEnabled(false);
        Messenger::Broadcast(StringMgr::GetWinCondition);
      }
      break;
    }
    case BoyState::WaitForHelp:
      DrownStep(dt);
      break;
    case BoyState::GotoSchool:
    case BoyState::FindSomeThing:
      FollowVelocity(dt);
      break;
    case BoyState::PlayOnSlide:
      SlideStep(dt);
      break;
    default:
      break;
  }
}

// Two timers run here. The shout timer repeats for as long as he sleeps, while the wake-up timer
// advances only when the dog is inside his trigger. If the dog leaves, the wake-up count pauses
// and later continues from where it was, as nothing here restarts it.
void BoyAction::WakeUpStep(float dt) {
  if (weakUp) return;
  shoutTimer.OnUpdate(dt);
  if (shoutTimer.IsFinish) {
    shoutTimer.ReStart();
    if (DogHead) DogHead->AnimalShout();
  }
  if (!ShoutUp) return;
  WakeUpTimer.OnUpdate(dt);
  if (!WakeUpTimer.IsFinish) return;
  // Set before the ending starts, so later frames leave at the top and he gets up once.
  weakUp = true;
  SetTrigger("GetUp");
  StartCoroutine(SetResultAfterNextAnimation(true));
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Dog);
}

// Ends the level in failure when the countdown runs out before Rescue. Bobbing is stopped first so
// that the tween does not keep moving him during the drowning animation.
void BoyAction::DrownStep(float dt) {
  DrownTimer.OnUpdate(dt);
  if (!DrownTimer.IsFinish) return;
  DrownTimer.ReStart();
  StopBobbing();
  SetTrigger("Drown");
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  ChangeCamera(CameraType::CM_TopView);
  StartCoroutine(SetResultAfterNextAnimation(false));
  Messenger::Broadcast(StringMgr::otherHideHint, HintObject());
}

void BoyAction::FollowVelocity(float dt) {
  // A kinematic body is walked by a script (to the school door, or stopped by the ball he found):
  // its zero velocity must not stop the walk it shows.
  if (rigi && rigi->isKinematic()) return;
  if (rigi) {
    if (rigi->velocity().magnitude() > 0.5f) {
      SetWalk(true);
    } else {
      // Slow drifting is cut to a full stop, which also leaves no direction for the turn below, so
      // he keeps his heading.
      rigi->SetVelocity(engine::Vector3::zero());
      SetWalk(false);
    }
  }
  engine::Vector3 flat = rigi ? engine::Vector3::ProjectOnPlane(rigi->velocity(), engine::Vector3::up())
                              : engine::Vector3::zero();
  if (flat == engine::Vector3::zero()) return;
  // The factor is the share of the remaining turn made in this frame: at 60 frames per second, 30
  // / 60 = 0.5.
  transform()->SetRotation(
      engine::Quaternion::Slerp(transform()->rotation(), engine::Quaternion::LookRotation(flat), dt * 30));
}

void BoyAction::SlideStep(float dt) {
  engine::Transform* self = transform();
  if (startWalk && theTarget) {
    self->SetPosition(
        engine::Vector3::MoveTowards(self->position(), theTarget->position(), speed * 0.8f * dt));
    if (engine::Vector3::Distance(self->position(), theTarget->position()) < 1) {
      startWalk = false;
      SetWalk(false);
      if (Upper) {
        // He may still be almost one unit from theTarget, so he is placed exactly at the top
        // before sliding.
        self->SetPosition(Upper->transform()->position());
        if (Down) {
          engine::Vector3 along = Down->transform()->position() - Upper->transform()->position();
          // LookRotation needs a direction, and there is none when both ends coincide.
          if (along != engine::Vector3::zero()) self->SetRotation(engine::Quaternion::LookRotation(along));
        }
      }
      StartSlide = true;
      SetTrigger("Slide");
    }
  }
  if (StartSlide && Down) {
    engine::Vector3 bottom = Down->transform()->position();
    self->SetPosition(engine::Vector3::MoveTowards(self->position(), bottom, speed * dt));
    if (engine::Vector3::Distance(self->position(), bottom) < 2) {
      StartSlide = false;
      SetTrigger("Happy");
      // The rotation must be set before the move below, because forward() is read from it. He ends
      // at height 0, five units ahead in the new direction.
      self->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::back()));
      engine::Vector3 p = self->position();
      p.y = 0;
      self->SetPosition(p + self->forward() * 5);
      StartCoroutine(SetResultAfterNextAnimation(true));
    }
  }
}

// The common ending for wins and losses. The caller must set its animation trigger first, in the
// same frame, because the wait is read from the transition which that trigger begins. With no
// animator or no pending transition the length is 0, and the result follows at the end of the
// frame.
engine::Coroutine BoyAction::SetResultAfterNextAnimation(bool GetWin) {
  // Pausing at once keeps Update from moving him or starting a second ending during the wait.
  if (GameControl* gc = GameControl::Instance()) gc->gameProcess = GameProcess::PauseGame;
  Messenger::Broadcast(StringMgr::otherHideHint, HintObject());
  co_await engine::WaitForEndOfFrame{};
  // The trigger of this frame has started its transition by now: wait for the state it leads to.
  const float length = anim ? anim->GetNextAnimatorStateInfo(0).length : 0.0f;
  // A long state cannot hold back the result beyond MaxEndAnimationWait; a shorter one is waited
  // out in full.
  const float wait = std::min(length, MaxEndAnimationWait);
  if (wait > 0) co_await engine::WaitForSeconds{wait};
  if (GetWin) {
    Messenger::Broadcast(StringMgr::GetWinCondition);
  } else if (GameControl* gc = GameControl::Instance()) {
    gc->GameFail();
  }
}

void BoyAction::GetAlive() {
  Messenger::Broadcast(StringMgr::otherHideHint, HintObject());
  SetTrigger("GetAlive");
  StartCoroutine(SetResultAfterNextAnimation(true));
}

// BadGuyAction calls this after its own swing wait, so his fall begins when the blow lands.
void BoyAction::BeHit() {
  SetTrigger("BeHit");
  StartCoroutine(SetResultAfterNextAnimation(false));
}

void BoyAction::GetWinHappy() {
  SetTrigger("Happy");
  StartCoroutine(SetResultAfterNextAnimation(true));
}

void BoyAction::SadAndGameFail() {
  SetTrigger("Cry");
  StartCoroutine(SetResultAfterNextAnimation(false));
}

// Tries the kinds of visitor in turn: a pet's head, something carried, the ball, then ice cream. A
// head is recorded in any state, as both waking and rescue depend on who is near. A carried object
// ends the method even when he does not want it, so it is not tested as a ball or as ice cream.
void BoyAction::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* entering = other->gameObject();
  if (TouchMove* head = entering->GetComponentInParent<TouchMove>()) {
    // One head may enter with several colliders. Recording it once makes a count of two mean two
    // different heads, which is what the rescue requires.
    bool known = std::any_of(heads.begin(), heads.end(), [head](const auto& h) { return h.get() == head; });
    if (!known) {
      heads.push_back(head);
      if (head->selfType == CatOrDog::Dog) ShoutUp = true;
      if (CurState == BoyState::WaitForHelp && heads.size() == 2) {
        Rescue();
        return;
      }
    }
  }
  if (SimapleLock* lock = entering->GetComponentInParent<SimapleLock>()) {
    if (CurState == BoyState::WaitForFood) DeliverFood(lock->gameObject(), lock->curHead.get());
    if (CurState == BoyState::WaitForSock) DeliverSock(lock->gameObject(), lock->curHead.get());
    return;
  }
  if (CurState == BoyState::FindSomeThing && !foundBall_ && BelongsTo(entering, "Ball")) {
    // Once: a ball rolling in and out again is still the one thing he was looking for.
    foundBall_ = true;
    Messenger::Broadcast(StringMgr::GetWinCondition);
    SetWalk(false);
    if (rigi) rigi->SetIsKinematic(true);
  }
  // The name only has to contain this text, so a copy with a suffix such as "Ice_CreamBall (1)"
  // counts too.
  if (CurState == BoyState::WaitForIceCream && entering->name().find("Ice_CreamBall") != std::string::npos &&
      !IceCreamBalls.empty()) {
    // The ball that fell in is hidden and the next prepared one appears in its place; with two
    // prepared balls, the second catch reports the win.
    entering->SetActive(false);
    SetShown(IceCreamBalls.front().get(), true);
    IceCreamBalls.erase(IceCreamBalls.begin());
    if (IceCreamBalls.empty()) Messenger::Broadcast(StringMgr::GetWinCondition);
  }
}

// Forgets a recorded head; for the dog this also pauses the wake-up count in WakeUpStep.
void BoyAction::OnTriggerExit(engine::Collider* other) {
  TouchMove* head = other->gameObject()->GetComponentInParent<TouchMove>();
  if (!head) return;
  auto it = std::find_if(heads.begin(), heads.end(), [head](const auto& h) { return h.get() == head; });
  if (it == heads.end()) return;
  heads.erase(it);
  if (head->selfType == CatOrDog::Dog) ShoutUp = false;
}

void BoyAction::Rescue() {
  // The endless bobbing has to be killed before the new tween, or both would drive his height. He
  // may be up to 3 units down, and the new tween lifts him back in one second.
  StopBobbing();
  engine::Tween::MoveY(transform(), InitPositionY, 1);
  SetShown(SwimRing.get(), true);
  ChangeCamera(CameraType::CM_TopView);
  if (GameControl* gc = GameControl::Instance()) gc->HideCatNDog();
  GetAlive();
}

// Accepts only food whose object name equals that of a hidden entry in OtherThings. If "Bone" and
// "Milk" remain and a "Milk" arrives, that entry is shown and removed, and "Bone" is still
// awaited. The last delivery reports the win at once, without an ending animation.
void BoyAction::DeliverFood(engine::GameObject* lockObject, TouchMove* holder) {
  auto it = std::find_if(OtherThings.begin(), OtherThings.end(), [lockObject](const auto& thing) {
    return thing && thing->name() == lockObject->name();
  });
  if (it == OtherThings.end()) return;  // not his: it stays with the pet
  SetShown(it->get(), true);
  OtherThings.erase(it);
  // The pet lets go before the carried object is hidden, so it is not left holding something
  // inactive.
  if (holder) holder->UnlockHead();
  lockObject->SetActive(false);
  if (OtherThings.empty()) Messenger::Broadcast(StringMgr::GetWinCondition);
}

// Unlike food, names do not matter: whatever is carried in reveals the next entry in order. The
// last one leads to the jump, and the win waits for that animation.
void BoyAction::DeliverSock(engine::GameObject* lockObject, TouchMove* holder) {
  if (OtherThings.empty()) return;
  SetShown(OtherThings.front().get(), true);
  OtherThings.erase(OtherThings.begin());
  if (holder) holder->UnlockHead();
  lockObject->SetActive(false);
  if (!OtherThings.empty()) return;
  ChangeCamera(CameraType::CM_TopView);
  SetTrigger("Jump");
  StartCoroutine(SetResultAfterNextAnimation(true));
}

// This message serves as the starting signal for the slide and the swing. Other states ignore it,
// including the drowning scenario, which broadcasts it itself.
void BoyAction::OnBouthDeathLock() {
  switch (CurState) {
    case BoyState::PlayOnSlide:
      if (tempTarget) {
        transform()->SetPosition(tempTarget->position());
        transform()->SetRotation(tempTarget->rotation());
      }
      SetWalk(true);
      // From here SlideStep carries him on, starting at tempTarget when there is one.
      startWalk = true;
      ChangeCamera(CameraType::CM_TopView);
      break;
    case BoyState::PlayOnSwing:
      transform()->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::right()));
      ChangeCamera(CameraType::CM_StropView);
      StartCoroutine(SwingRoutine());
      break;
    default:
      break;
  }
}

// Gives the stretched rope three seconds before he is placed at its middle. The rope, the solver
// and MiddlePoint may each be absent; he then swings from where he stands, and the win still
// follows.
engine::Coroutine BoyAction::SwingRoutine() {
  if (auto* rope = engine::FindObjectOfType<engine::Rope>()) rope->SetStretchingScale(1.5f);
  co_await engine::WaitForSeconds{3};
  if (auto* solver = engine::FindObjectOfType<engine::RopeSolver>())
    if (engine::Transform* middle = solver->transform()->Find("MiddlePoint"))
      transform()->SetPosition(middle->position());
  SetTrigger("Swing");
  StartCoroutine(SetResultAfterNextAnimation(true));
}

// Repeats for as long as the coroutine lives, without checking whether play is running. A swing
// with one clip gives a cycle of about three seconds: one until the hit and two of pause.
engine::Coroutine BoyAction::HitBallRoutine() {
  while (true) {
    SetTrigger("HitBall");
    SetShown(BallTemplate.get(), true);
    co_await engine::WaitForEndOfFrame{};
    // As many seconds as the swing's state has clips: the bat meets the ball at the end of each.
    const std::size_t clips = anim ? anim->GetNextAnimatorClipInfo(0).size() : 0;
    if (clips > 0) co_await engine::WaitForSeconds{static_cast<float>(clips)};
    if (BallTemplate) {
      engine::Transform* t = BallTemplate->transform();
      // The visible template stays in place for the next round and a copy is sent flying. It is
      // copied while still shown, before it is hidden below.
      engine::GameObject* copy = engine::Instantiate(BallTemplate.get(), t->position(), t->rotation());
      if (auto* body = copy->GetComponentInChildren<engine::Rigidbody>()) {
        // A kinematic body ignores forces, so this must come before the impulse.
        body->SetIsKinematic(false);
        body->AddForce(transform()->forward() * GameSetting::_force * ForceRate, engine::ForceMode::Impulse);
      }
      BallTemplate->SetActive(false);
    }
    co_await engine::WaitForSeconds{2};
  }
}
