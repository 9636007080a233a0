/*
 * Gathers one material slot from each renderer found in Awake and runs an endless tween that fades
 * their alpha until the GameWin message.
 */
#include "BlinkShow.h"

#include "engine/core/GameObject.h"
#include "engine/fx/Renderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

void BlinkShow::Reflect(engine::FieldTable<BlinkShow>& t) {
  t.Field("ChangeChannel", &BlinkShow::ChangeChannel);
}

TETHERED_COMPONENT(BlinkShow)

void BlinkShow::Awake() {
  for (auto* renderer : GetComponentsInChildren<engine::Renderer>(true)) {
    // This renderer's own instances, so other users of the material do not blink.
    const auto& slots = renderer->materials();
    // Renderers with too few slots or an empty one are skipped; with ChangeChannel at 1, a
    // renderer needs at least two materials.
    if (ChangeChannel >= 0 && static_cast<std::size_t>(ChangeChannel) < slots.size() && slots[ChangeChannel])
      materials.push_back(slots[ChangeChannel]);
  }
  // The first material's color is written to all of them, so their own tints are replaced once the
  // blink runs.
  if (!materials.empty()) color = materials.front()->color;
  engine::Tween::To<float>([this] { return alpha_; }, [this](float a) { alpha_ = a; }, 0.0f, BlinkSeconds)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .OnUpdate([this] {
        color.a = alpha_;
        for (auto& m : materials) m->color = color;
      });
}

void BlinkShow::OnEnable() { Messenger::AddListener(StringMgr::GameWin, this, &BlinkShow::OnGameWin); }

void BlinkShow::OnDisable() { Messenger::RemoveListener(StringMgr::GameWin, this, &BlinkShow::OnGameWin); }

void BlinkShow::OnGameWin() { engine::Tween::KillAll(); }
