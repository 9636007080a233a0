/*
 * Fades a dirt patch under particle hits and reports it once when it is gone. Hits that arrive
 * while CleanTimer is running are dropped, so the timer, advanced in Update, sets the pace of
 * cleaning however many particles land.
 */
#include "DirtAction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {

// At or below this opacity the next hit washes the patch away.
constexpr float kLastOpacity = 0.3f;

}  // namespace

void DirtAction::Reflect(engine::FieldTable<DirtAction>& t) {
  t.Field("CleanSpeed", &DirtAction::CleanSpeed).Range(0, 100);
  t.Field("ActiveSelf", &DirtAction::ActiveSelf);
}

TETHERED_COMPONENT(DirtAction)

void DirtAction::Awake() {
  for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
    for (const auto& m : r->materials())
      if (m) materials.push_back(m);
  // One color, taken from the first material, stands for the whole patch and is written to all
  // materials.
  if (!materials.empty()) color = materials.front()->color;
}

void DirtAction::Update() { CleanTimer.OnUpdate(engine::Time::deltaTime); }

void DirtAction::OnParticleCollision(engine::GameObject*) {
  if (clean_ || !CleanTimer.IsFinish) return;
  CleanTimer.ReStart();
  CleanStep();
}

void DirtAction::CleanStep() {
  // Tested before the fade: a hit at 0.35 only lowers the alpha, and it takes another hit that
  // finds 0.3 or less to finish the patch.
  if (color.a > kLastOpacity) {
    color.a -= cleanExtent * CleanSpeed;
    for (const auto& m : materials) m->color = color;
    return;
  }
  // A patch counts once, even if hits still arrive through a collider the switch below misses.
  clean_ = true;
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  Messenger::Broadcast(StringMgr::GetWinCondition);
  Messenger::Broadcast(StringMgr::DirtClean);
  // With ActiveSelf set the object stays active and merely turns fully transparent.
  if (ActiveSelf) {
    color.a = 0;
    for (const auto& m : materials) m->color = color;
  } else {
    gameObject()->SetActive(false);
  }
}
