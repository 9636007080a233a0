/*
 * Watches a trigger volume and turns the arrival of a fitting object into a level event;
 * triggerResult decides which components or names fit and what follows. OnTriggerEnter does the
 * sorting and mostly answers with a GetWinCondition message, while the boy's arrival goes through
 * BoyArrives and may report after a short walk. Repeats are held off in two ways: haveTrigger
 * closes the whole trigger, and the objects list shuts out single objects. LevelInit opens the
 * trigger again.
 */
#include "TriggerResoult.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/BoyAction.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/Ball.h"
#include "game/mechanisms/Balloon.h"
#include "game/mechanisms/BalloonSimapleUp.h"
#include "game/mechanisms/BarrowControl.h"
#include "game/mechanisms/Ship.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/mechanisms/Strop.h"
#include "game/pets/TouchMove.h"

namespace {

// Dropping the height keeps the figure upright: from (0, 0, 0) towards (3, 5, 4) it looks along
// (3, 0, 4). A point straight above or below leaves no direction, and the rotation stays as it
// was.
void FaceHorizontally(engine::Transform* who, engine::Vector3 point) {
  engine::Vector3 dir = engine::Vector3::ProjectOnPlane(point - who->position(), engine::Vector3::up());
  if (dir != engine::Vector3::zero()) who->SetRotation(engine::Quaternion::LookRotation(dir));
}

bool NamedCandy(const std::string& name) {
  std::string lower = name;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold. "RedCandy (2)" matches, whatever its case.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find("candy") != std::string::npos;
}

}  // namespace

void TriggerResoult::Reflect(engine::FieldTable<TriggerResoult>& t) {
  t.Field("triggerResult", &TriggerResoult::triggerResult);
  t.Field("VFXs", &TriggerResoult::VFXs);
  t.Field("TargetPoint", &TriggerResoult::TargetPoint);
  t.Field("haveTrigger", &TriggerResoult::haveTrigger);
  t.Field("objects", &TriggerResoult::objects);
}

TETHERED_COMPONENT(TriggerResoult)

void TriggerResoult::Awake() {
  if (triggerResult != TriggerResult::HumanFood)
    if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
  // Registered here and removed in OnDestroy, not on enable and disable: some cases below
  // deactivate this object, and OnLevelInit must still be called to activate it again.
  Messenger::AddListener(StringMgr::LevelInit, this, &TriggerResoult::OnLevelInit);
  // Mirrors the cases of OnTriggerEnter. A kind added there must be listed here too, or it is
  // reported as not handled.
  switch (triggerResult) {
    case TriggerResult::TriggerWin:
    case TriggerResult::DelayWin:
    case TriggerResult::TriggerCandyWin:
    case TriggerResult::TriggerBarrowWin:
    case TriggerResult::TriggerShipWin:
    case TriggerResult::TriggerFootballWin:
    case TriggerResult::TriggerFail:
    case TriggerResult::TriggerBoyWin:
    case TriggerResult::HumanFood:
      break;
    default:
      WarnOnce(("the " + std::string(engine::EnumToString(triggerResult)) + " kind").c_str());
  }
}

void TriggerResoult::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LevelInit, this, &TriggerResoult::OnLevelInit);
}

void TriggerResoult::OnLevelInit(int) {
  haveTrigger = false;
  gameObject()->SetActive(true);
}

void TriggerResoult::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* entering = other->gameObject();
  if (haveTrigger || std::find(objects.begin(), objects.end(), entering) != objects.end()) return;

  switch (triggerResult) {
    case TriggerResult::TriggerWin:
      // These three carriers are tested before the bare head, and each returns so that one arrival
      // gives one win condition. GetComponentInParent also accepts a collider on a child of the
      // carrier.
      if (auto* balloon = entering->GetComponentInParent<Balloon>()) {
        balloon->OnArrivedPoint();
        haveTrigger = true;
        Messenger::Broadcast(StringMgr::GetWinCondition);
        return;
      }
      if (auto* rising = entering->GetComponentInParent<BalloonSimapleUp>()) {
        // A kinematic body no longer answers to forces or gravity, so physics stops carrying it
        // past the goal.
        if (rising->rigi) rising->rigi->SetIsKinematic(true);
        haveTrigger = true;
        Messenger::Broadcast(StringMgr::GetWinCondition);
        return;
      }
      if (auto* strop = entering->GetComponentInParent<Strop>()) {
        // The order matters: TryUnlockHead can reach UnlockHead, which clears otherHead on the
        // target that accepted the head, so the other head is read first. The unlock is refused
        // while deathLock or isOtherMoving is set.
        if (TouchMove* rider = strop->otherHead.get())
          if (auto* steer = rider->GetComponent<SimapleMove>()) steer->SetEnabled(false);
        if (TouchMove* head = strop->curHead.get()) head->TryUnlockHead();
        strop->SetEnabled(false);
        haveTrigger = true;
        Messenger::Broadcast(StringMgr::GetWinCondition);
        return;
      }
      [[fallthrough]];
    case TriggerResult::DelayWin:
      // Only a collider on the head's own object: a child collider of a head is not the head.
      if (!entering->GetComponent<TouchMove>()) return;
      // Set before the broadcast, so that an entry caused by a listener's reaction finds the
      // trigger already closed.
      haveTrigger = true;
      PlayVFXs();
      Messenger::Broadcast(StringMgr::GetWinCondition);
      break;
    case TriggerResult::TriggerCandyWin:
      if (!NamedCandy(entering->name())) return;
      // haveTrigger stays false so that further candies count. Remembering this one keeps it from
      // scoring again when it leaves and comes back: three different candies give three
      // broadcasts, one candy entering three times gives one.
      objects.push_back(entering);
      Messenger::Broadcast(StringMgr::GetWinCondition);
      break;
    case TriggerResult::TriggerBarrowWin: {
      auto* barrow = entering->GetComponentInParent<BarrowControl>();
      if (!barrow) return;
      barrow->MoveScarecrows(transform());
      Messenger::Broadcast(StringMgr::GetWinCondition);
      haveTrigger = true;
      // Switches off the whole object, not just this component; OnLevelInit turns it on again.
      gameObject()->SetActive(false);
      break;
    }
    case TriggerResult::TriggerShipWin: {
      Ship* ship = entering->GetComponentInParent<Ship>();
      if (!ship) return;
      haveTrigger = true;
      if (ship->rigi) ship->rigi->SetIsKinematic(true);
      // TouchesManager answers this message by ignoring touches until the next LevelInit. No win
      // condition is sent from here; ShipArrive is the report.
      Messenger::Broadcast(StringMgr::BouthDeathLock);
      Messenger::Broadcast(StringMgr::ShipArrive);
      break;
    }
    case TriggerResult::TriggerFootballWin:
      if (!entering->GetComponentInParent<Ball>()) return;
      haveTrigger = true;
      PlayVFXs();
      Messenger::Broadcast(StringMgr::GetWinCondition);
      break;
    case TriggerResult::TriggerBoyWin:
      if (BoyAction* boy = entering->GetComponentInParent<BoyAction>()) {
        // Closed before the walk starts, since the win may come a second later and another of the
        // boy's colliders entering meanwhile must not start a second walk.
        haveTrigger = true;
        BoyArrives(boy);
      }
      break;
    case TriggerResult::TriggerFail:
      // Looks through the parents, so a child collider of a head fails the level too, although it
      // would not win one in the bare-head case above.
      if (!entering->GetComponentInParent<TouchMove>()) return;
      if (GameControl* gc = GameControl::Instance()) gc->GameFail();
      break;
    case TriggerResult::HumanFood:
      // Disabled once the boy has eaten: a pet touching the empty plate must not fail the level
      // (trigger callbacks still reach disabled components).
      if (!enabled()) return;
      // Whoever arrives first decides. For the boy, disabling the component takes the place of
      // haveTrigger, and the player's control ends before he celebrates.
      if (BoyAction* boy = entering->GetComponentInParent<BoyAction>()) {
        SetEnabled(false);
        FaceHorizontally(boy->transform(), transform()->position());
        Messenger::Broadcast(StringMgr::BouthDeathLock);
        boy->GetWinHappy();
      } else if (entering->GetComponentInParent<TouchMove>()) {
        // The pet gets the food: the plate vanishes, and the boy has to be searched for because he
        // is not the one who entered.
        if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->CatchClip);
        gameObject()->SetActive(false);
        if (BoyAction* theBoy = engine::FindObjectOfType<BoyAction>()) theBoy->SadAndGameFail();
      }
      break;
    default:
      break;  // warned about when the trigger was made
  }
}

void TriggerResoult::BoyArrives(BoyAction* boy) {
  engine::Animator* anim = boy->anim.get();
  engine::Transform* target = TargetPoint.get();
  // Without a place to walk to, the arrival itself is the win.
  if (!target) {
    if (anim) anim->SetBool("Walk", false);
    Messenger::Broadcast(StringMgr::GetWinCondition);
    return;
  }
  if (anim) anim->SetBool("Walk", true);
  // The tween moves the transform directly, so collisions and forces are taken out of its way
  // first.
  if (auto* collider = boy->GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (boy->rigi) boy->rigi->SetIsKinematic(true);
  FaceHorizontally(boy->transform(), target->position());
  // The callback runs about a second later, so it holds Refs and checks them instead of keeping
  // raw pointers. If the boy is gone no win is sent; if just the target is gone, the win still
  // counts and he keeps his facing.
  engine::Ref<BoyAction> walker = boy;
  engine::Ref<engine::Transform> goal = TargetPoint;
  engine::Tween::Move(boy->transform(), target->position(), 1).OnComplete([walker, goal] {
    if (!walker) return;
    if (goal) walker->transform()->SetRotation(goal->rotation());
    if (walker->anim) walker->anim->SetBool("Walk", false);
    Messenger::Broadcast(StringMgr::GetWinCondition);
  });
}

void TriggerResoult::PlayVFXs() {
  for (auto& vfx : VFXs)
    if (vfx) vfx->Play();
}

// The flag belongs to the instance, so several triggers of a kind not handled are each reported,
// with their own path.
void TriggerResoult::WarnOnce(const char* what) {
  if (warned_) return;
  warned_ = true;
  engine::Debug::LogWarning(gameObject()->path() + ": TriggerResoult does not handle " + what +
                            " yet; it does nothing for them");
}
