/*
 * Checks its own child count every frame during play and ends the pool once when fewer than 300
 * are left, reviving the boy and broadcasting BouthDeathLock.
 */
#include "BallsPool.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/characters/BoyAction.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

void BallsPool::Reflect(engine::FieldTable<BallsPool>& t) { t.Field("haveEnd", &BallsPool::haveEnd); }

TETHERED_COMPONENT(BallsPool)

void BallsPool::Start() { boy = engine::FindObjectOfType<BoyAction>(); }

void BallsPool::Update() {
  const GameControl* control = GameControl::Instance();
  if (haveEnd || !control || control->gameProcess != GameProcess::InGame) return;
  if (transform()->childCount() >= endCount) return;
  // Set before the boy is checked, so without one the pool still counts as ended.
  haveEnd = true;
  if (boy) {
    boy->GetAlive();
    Messenger::Broadcast(StringMgr::BouthDeathLock);
  }
}
