/*
 * Runs the ball through bus events and one trigger. Level init readies the body, game start sends
 * the hint and may open the guide panel, and the first touch by a pet hides the hint. The guide's
 * level is kept in PlayerPrefs, so that choice outlasts the scene.
 */
#include "Ball.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"

using engine::PlayerPrefs;

void Ball::Reflect(engine::FieldTable<Ball>& t) { t.Field("hintImage", &Ball::hintImage); }

TETHERED_COMPONENT(Ball)

void Ball::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  Messenger::AddListener(StringMgr::LevelInit, this, &Ball::OnLevelInit);
  Messenger::AddListener(StringMgr::GameStart, this, &Ball::OnGameStart);
}

void Ball::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LevelInit, this, &Ball::OnLevelInit);
  Messenger::RemoveListener(StringMgr::GameStart, this, &Ball::OnGameStart);
}

void Ball::OnLevelInit(int) {
  // The listeners stay until OnDestroy, so a deactivated ball can still be switched back on here.
  gameObject()->SetActive(true);
  if (rigi) {
    rigi->SetConstraints(engine::RigidbodyConstraints::None);
    rigi->SetVelocity(engine::Vector3::zero());
  }
}

void Ball::OnGameStart() {
  Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, hintImage);
  GameControl* control = GameControl::Instance();
  if (!control) return;
  const int level = control->CurLevel();
  const int guided = PlayerPrefs::GetInt(GuideLevelKey, -1);
  // If level 7 was stored first, level 12 returns here, while replaying level 7 opens the guide
  // again.
  if (guided != -1 && guided != level) return;
  PlayerPrefs::SetInt(GuideLevelKey, level);
  UIPanelManager::Instance().PushPanel(UIPanelType::DoubleHandGuidPanel);
}

void Ball::OnTriggerEnter(engine::Collider* other) {
  if (haveHide || !other->GetComponentInParent<TouchMove>()) return;
  haveHide = true;
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
}
