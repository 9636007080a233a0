/*
 * Turns held handles into a loaded ball, and spent balls into a win or a loss. LockHead messages
 * collect the held handles in `locks`; the second one calls LoadBall, which makes a copy of
 * `ballTemplate`, puts a SlingShotBall on it and uses up the first entry of `ballsList`. Update
 * then asks that ball in play whether its shot is over, and the ball's ShootAgain message leads
 * back to LoadBall, until the list is empty and the level is decided. `readyPerfect` carries the
 * loaded state over to the start of play.
 */
#include "SlingShot.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Sprite.h"
#include "game/characters/BoyAction.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/SlingShotBall.h"
#include "game/pets/LockObjectBase.h"

namespace {

// Without a controller the answer is false, so nothing is treated as being in play.
bool InGame() {
  const GameControl* control = GameControl::Instance();
  return control && control->gameProcess == GameProcess::InGame;
}

}  // namespace

void SlingShot::Reflect(engine::FieldTable<SlingShot>& t) {
  t.Field("ballTemplate", &SlingShot::ballTemplate);
  t.Field("hintSprite", &SlingShot::hintSprite);
  t.Field("unlocks", &SlingShot::unlocks);
  t.Field("ballsList", &SlingShot::ballsList);
  t.Field("dirGuid", &SlingShot::dirGuid);
}

TETHERED_COMPONENT(SlingShot)

void SlingShot::Awake() {
  if (dirGuid) dirGuid->SetActive(false);
  // Decided once here, while the list is still whole: LoadBall removes entries from the front, so
  // by the time the list runs out there is no ball left to look at.
  NeverFail = !ballsList.empty() && ballsList.front() &&
              ballsList.front()->GetComponentInChildren<BoyAction>(true) != nullptr;
  // Bound to the object's life rather than to its enabled state, because OnLevelInit itself
  // switches the object on and so must reach it while it is off.
  Messenger::AddListener(StringMgr::LevelInit, this, &SlingShot::OnLevelInit);
}

void SlingShot::OnEnable() {
  Messenger::AddListener(StringMgr::LockHead, this, &SlingShot::OnHeadLocked);
  Messenger::AddListener(StringMgr::UnlockHead, this, &SlingShot::OnHeadUnlock);
  Messenger::AddListener(StringMgr::ShootAgain, this, &SlingShot::LoadBall);
  Messenger::AddListener(StringMgr::GameStart, this, &SlingShot::OnGameStart);
}

void SlingShot::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &SlingShot::OnHeadLocked);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &SlingShot::OnHeadUnlock);
  Messenger::RemoveListener(StringMgr::ShootAgain, this, &SlingShot::LoadBall);
  Messenger::RemoveListener(StringMgr::GameStart, this, &SlingShot::OnGameStart);
}

void SlingShot::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LevelInit, this, &SlingShot::OnLevelInit);
}

void SlingShot::OnLevelInit(int) {
  if (curBall) engine::Object::Destroy(curBall->gameObject());
  gameObject()->SetActive(true);
  locks.clear();
  curBall = nullptr;
  // `curBall` knows just the newest ball; the earlier ones can be reached through this list alone.
  // Entries whose object is gone are skipped.
  for (auto& used : usedBallsList)
    if (used) used->SetActive(false);
  usedBallsList.clear();
  readyPerfect = false;
}

void SlingShot::OnHeadLocked(LockObjectBase* lockObj, TouchMove*) {
  if (!lockObj || std::find(unlocks.begin(), unlocks.end(), lockObj) == unlocks.end()) return;
  // A handle reported twice counts once; otherwise one handle alone could bring the count to two.
  if (std::find(locks.begin(), locks.end(), lockObj) != locks.end()) return;
  locks.emplace_back(lockObj);
  // Exactly two, not at least two: the first handle gives 1 and loads nothing, the second gives 2
  // and loads, and a third would give 3 and must not load another ball over the current one.
  if (locks.size() != 2) return;
  LoadBall();
  readyPerfect = true;
}

void SlingShot::OnHeadUnlock(LockObjectBase* lockObj) {
  auto held = std::find(locks.begin(), locks.end(), lockObj);
  if (!lockObj || held == locks.end()) return;
  locks.erase(held);
  // With three handles held, letting one go leaves two and the ball stays. The hidden ball remains
  // in `usedBallsList`, so forgetting it here does not lose track of it.
  if (locks.size() <= 1 && curBall) {
    curBall->gameObject()->SetActive(false);
    curBall = nullptr;
    // Play starting now must neither take the pets away nor point at a ball that is gone.
    readyPerfect = false;
  }
}

void SlingShot::OnGameStart() {
  if (!readyPerfect) return;
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  Messenger::Broadcast(StringMgr::BallShotGuide, curBall.get());
  StartCoroutine(HintAtEndOfFrame());
}

engine::Coroutine SlingShot::HintAtEndOfFrame() {
  // GameStart is still being handled when this begins; waiting for the end of the frame lets its
  // other handlers finish before the hint goes out.
  co_await engine::WaitForEndOfFrame{};
  Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, hintSprite);
}

void SlingShot::Update() {
  if (curBall && InGame()) curBall->CheckShotEnd();
}

// Reached from the second handle and from ShootAgain. With three balls listed, the handles load
// the first, the ends of shots one and two load the others, and the end of shot three finds the
// list empty and settles the level.
void SlingShot::LoadBall() {
  const bool inGame = InGame();
  if (ballsList.empty()) {
    if (inGame) {
      if (NeverFail)
        Messenger::Broadcast(StringMgr::GetWinCondition);
      else if (GameControl* control = GameControl::Instance())
        control->GameFail();
      return;
    }
    // Handles held before play with nothing left to shoot: nothing to put in the band.
    engine::Debug::LogWarning(gameObject()->path() + ": SlingShot has no ball left to load");
    return;
  }
  if (!ballTemplate) {
    engine::Debug::LogWarning(gameObject()->path() + ": SlingShot has no ball template; nothing is loaded");
    return;
  }
  engine::Transform* parent = transform()->parent();
  engine::GameObject* ball = engine::InstantiateTemplate(ballTemplate->resourcePath(), parent);
  if (!ball) return;
  // The ball shares the slingshot's parent, so equal local positions put both at the same spot.
  // This has to come before AddComponent, since SlingShotBall::Awake takes the position it finds
  // as the ball's rest point.
  ball->transform()->SetLocalPosition(transform()->localPosition());
  ball->transform()->SetLocalScale(engine::Vector3::one());
  auto* shot = ball->AddComponent<SlingShotBall>();
  shot->dirGuid = dirGuid;
  curBall = shot;
  usedBallsList.emplace_back(ball);
  // The listed ball only stands for one shot: it is hidden as the copy takes its place. An empty
  // entry still counts as a shot, because it is erased all the same.
  if (engine::GameObject* next = ballsList.front()) next->SetActive(false);
  ballsList.erase(ballsList.begin());
}
