#include "CoinAction.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/GameControl.h"

namespace {

// Collectors are matched by registered name: the slingshot ball lives in another subsystem.
bool IsCollector(const engine::GameObject* go) {
  static constexpr std::string_view kCollectors[] = {"BalloonSimapleUp", "SimapleMove", "TouchMove",
                                                     "SlingShotBall"};
  for (; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
    for (auto* c : go->GetComponents<engine::Component>())
      for (std::string_view name : kCollectors)
        if (engine::ComponentRegistry::NameOf(*c) == name) return true;
  return false;
}

}  // namespace

void CoinAction::Reflect(engine::FieldTable<CoinAction>& t) {
  t.Field("vfx", &CoinAction::vfx);
  t.Field("once", &CoinAction::once);
}

TETHERED_COMPONENT(CoinAction)

void CoinAction::OnTriggerEnter(engine::Collider* other) {
  if (once || !IsCollector(other->gameObject())) return;
  once = true;
  for (auto* collider : gameObject()->GetComponents<engine::Collider>()) collider->SetEnabled(false);
  // The coin's model may be several parts.
  for (auto* renderer : GetComponentsInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
  if (GameControl* gc = GameControl::Instance()) ++gc->GotCoinCount;
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->CoinAudio);
  if (vfx) vfx->Play();
}
