/*
 * Raises the water by a step per accepted particle hit, or takes in a plug, and broadcasts
 * GetWinCondition at the end of either path. Update advances OnceFillTimer, which
 * OnParticleCollision checks and restarts to limit the pace.
 */
#include "WaterPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/SimapleLock.h"
#include "game/pets/TouchMove.h"

void WaterPool::Reflect(engine::FieldTable<WaterPool>& t) {
  t.Field("WaitForPlug", &WaterPool::WaitForPlug);
  t.Field("Plug", &WaterPool::Plug);
  t.Field("FillSpeed", &WaterPool::FillSpeed).Range(0, 100);
  t.Field("Water", &WaterPool::Water);
}

TETHERED_COMPONENT(WaterPool)

void WaterPool::Awake() {
  if (Plug) Plug->SetActive(!WaitForPlug);
  if (Water) {
    engine::Vector3 p = Water->localPosition();
    Water->SetLocalPosition({p.x, lowPoint, p.z});
  }
}

void WaterPool::Update() {
  GameControl* gc = GameControl::Instance();
  if (WaitForPlug || filled || !gc || gc->gameProcess != GameProcess::InGame) return;
  OnceFillTimer.OnUpdate(engine::Time::deltaTime);
}

void WaterPool::OnParticleCollision(engine::GameObject*) {
  if (!OnceFillTimer.IsFinish || filled) return;
  OnceFillTimer.ReStart();
  if (!Water) return;
  engine::Vector3 p = Water->localPosition();
  // With the default values a step is 0.5 * 0.1 = 0.05, so rising from -4.6 to 0.5 takes about 102
  // accepted hits.
  p.y += FillSpeed * FillExtent;
  Water->SetLocalPosition(p);
  if (p.y >= highPoint) {
    // Stops later hits from raising the water or reporting the win again.
    filled = true;
    Messenger::Broadcast(StringMgr::GetWinCondition);
  }
}

void WaterPool::OnTriggerEnter(engine::Collider* other) {
  // The collider may sit on a child of the plug, so the lock is looked up through the parents.
  SimapleLock* plug = other->gameObject()->GetComponentInParent<SimapleLock>();
  if (!plug || plug->gameObject()->name() != "Plug") return;
  plug->gameObject()->SetActive(false);
  // A plug pushed in without ever being held has no head to let go; it still counts.
  if (TouchMove* head = plug->curHead.get()) head->UnlockHead();
  if (Plug) Plug->SetActive(true);
  Messenger::Broadcast(StringMgr::GetWinCondition);
}
