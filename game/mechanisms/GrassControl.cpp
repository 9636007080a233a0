/*
 * Shows a timed hint at game start, then compares the number of child objects with EndCount on
 * each frame in play. When too few are left, End runs once: it switches the camera, stops the
 * pets, hides the hint, schedules the win and deactivates what still stands.
 */
#include "GrassControl.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/ui/Sprite.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {

constexpr float kHintSeconds = 3.0f;
constexpr float kWinDelay = 0.8f;

}  // namespace

void GrassControl::Reflect(engine::FieldTable<GrassControl>& t) {
  t.Field("HintSprite", &GrassControl::HintSprite);
}

TETHERED_COMPONENT(GrassControl)

int GrassControl::EndCount() const {
  SDKManager* sdk = SDKManager::Instance();
  // Without an SDKManager the result is 20, the same as for the groups other than Default.
  return sdk && sdk->TestGroup() == ABTestGroup::Default ? 80 : 20;
}

// OnGameStart starts the coroutine by this name, so the two strings must match.
void GrassControl::Awake() { RegisterCoroutine("HideHint", &GrassControl::HideHint); }

void GrassControl::OnEnable() {
  Messenger::AddListener(StringMgr::GameStart, this, &GrassControl::OnGameStart);
}

void GrassControl::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &GrassControl::OnGameStart);
}

void GrassControl::OnGameStart() {
  Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, HintSprite);
  StartCoroutine("HideHint");
}

engine::Coroutine GrassControl::HideHint() {
  co_await engine::WaitForSeconds{kHintSeconds};
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
}

void GrassControl::Update() {
  GameControl* gc = GameControl::Instance();
  if (haveEnd || !gc || gc->gameProcess != GameProcess::InGame) return;
  // Inactive children still count, so a mown stalk must leave this parent to bring the end closer.
  // With a limit of 80, the field ends at 79 children.
  if (transform()->childCount() < EndCount()) End();
}

void GrassControl::End() {
  // Set first, because Update would otherwise call End again on the next frame and schedule a
  // second win.
  haveEnd = true;
  if (CameraControl* camera = CameraControl::Instance()) camera->ChangeCamera(CameraType::CM_TopView);
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  // The level can end within the hint's 3 seconds, so the hint is taken down here without waiting
  // for the coroutine.
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
  // The callback captures nothing from this object, so it does not depend on the field still
  // existing.
  engine::Tween::DelayedCall(kWinDelay, [] { Messenger::Broadcast(StringMgr::GetWinCondition); });
  // The stalks are gathered before any is deactivated, so a callback that changes the child list
  // cannot upset the loop.
  std::vector<engine::GameObject*> standing;
  for (int i = 0; i < transform()->childCount(); ++i)
    standing.push_back(transform()->GetChild(i)->gameObject());
  for (engine::GameObject* stalk : standing) stalk->SetActive(false);
}
