/*
 * Lets a coin be collected once: the first trigger contact with a collector turns off its
 * colliders and renderers, raises GotCoinCount and starts the sound and effect. The game object
 * itself stays active.
 */
#include "CoinAction.h"

#include "engine/core/GameObject.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/GameControl.h"
#include "game/mechanisms/BalloonSimapleUp.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/mechanisms/SlingShotBall.h"
#include "game/pets/TouchMove.h"

namespace {

// The search goes up through the parents, so a collider on a child part of a collector counts too.
bool IsCollector(const engine::GameObject* go) {
  return go->GetComponentInParent<BalloonSimapleUp>() || go->GetComponentInParent<SimapleMove>() ||
         go->GetComponentInParent<TouchMove>() || go->GetComponentInParent<SlingShotBall>();
}

}  // namespace

void CoinAction::Reflect(engine::FieldTable<CoinAction>& t) {
  t.Field("vfx", &CoinAction::vfx);
  t.Field("once", &CoinAction::once);
}

TETHERED_COMPONENT(CoinAction)

void CoinAction::OnTriggerEnter(engine::Collider* other) {
  if (once || !IsCollector(other->gameObject())) return;
  // Set before anything else, so a second collider touching in the same step returns early and the
  // count goes from 4 to 5, not 6.
  once = true;
  for (auto* collider : gameObject()->GetComponents<engine::Collider>()) collider->SetEnabled(false);
  // The coin's model may be several parts.
  for (auto* renderer : GetComponentsInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
  if (GameControl* gc = GameControl::Instance()) ++gc->GotCoinCount;
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->CoinAudio);
  if (vfx) vfx->Play();
}
