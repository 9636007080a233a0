/*
 * Asks the paint counters for their combined ratio every frame until it passes WinRate, then
 * Complete runs once. Awake prepares this by adding the object's own counter to SelfChange and
 * starting an endless blink on the material. Complete hides this renderer, activates the first
 * child, switches the camera and schedules the win. The A/B group decides both the winning ratio
 * and whether a start hint is shown.
 */
#include "PaintCompletelyCheck.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/paint/PaintChangeCounter.h"
#include "engine/ui/Sprite.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {

constexpr float kBlinkFrom = 0.8f, kBlinkTo = 0.3f, kBlinkSeconds = 1.0f;
constexpr float kHintSeconds = 2.0f;
constexpr float kWinDelay = 0.8f;

}  // namespace

void PaintCompletelyCheck::Reflect(engine::FieldTable<PaintCompletelyCheck>& t) {
  t.Field("Inverse", &PaintCompletelyCheck::Inverse);
  t.Field("HintSprite", &PaintCompletelyCheck::HintSprite);
  t.Field("SelfChange", &PaintCompletelyCheck::SelfChange);
}

TETHERED_COMPONENT(PaintCompletelyCheck)

float PaintCompletelyCheck::WinRate() const {
  SDKManager* sdk = SDKManager::Instance();
  // Without an SDKManager the stricter 0.9 applies, and OnGameStart shows no hint.
  return sdk && sdk->TestGroup() == ABTestGroup::Default ? 0.85f : 0.9f;
}

void PaintCompletelyCheck::Awake() {
  // The level may already list this object's counter; adding it only when absent keeps it from
  // being passed to GetRatio twice.
  if (auto* own = GetComponent<engine::PaintChangeCounter>();
      own &&
      std::none_of(SelfChange.begin(), SelfChange.end(), [&](const auto& c) { return c.get() == own; }))
    SelfChange.push_back(own);
  if (auto* renderer = GetComponent<engine::Renderer>()) {
    material = renderer->material();
    // The tween's setter holds its own shared pointer, so the material stays alive as long as the
    // tween can write to it.
    std::shared_ptr<engine::Material> m = material;
    // Alpha runs from 0.8 to 0.3 in one second and back in the next, without end.
    engine::Tween::To<float>([] { return kBlinkFrom; }, [m](float a) { m->color.a = a; }, kBlinkTo,
                             kBlinkSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  Messenger::AddListener(StringMgr::GameStart, this, &PaintCompletelyCheck::OnGameStart);
}

void PaintCompletelyCheck::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &PaintCompletelyCheck::OnGameStart);
}

void PaintCompletelyCheck::OnGameStart() {
  SDKManager* sdk = SDKManager::Instance();
  if (!sdk || sdk->TestGroup() != ABTestGroup::Default) return;
  Messenger::Broadcast(StringMgr::HintBroadcast, CatOrDog::Default, HintSprite);
  engine::Tween::DelayedCall(kHintSeconds,
                             [] { Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default); });
}

void PaintCompletelyCheck::Update() {
  if (PaintCompletely) return;
  ratio = engine::PaintChangeCounter::GetRatio(SelfChange);
  // With Inverse, 0.12 changed becomes a progress of 0.88, which wins at 0.85 but not at 0.9.
  if (Inverse) ratio = 1 - ratio;
  if (ratio > WinRate()) Complete();
}

void PaintCompletelyCheck::Complete() {
  // Set first: it stops Update from measuring, so the win is scheduled only once.
  PaintCompletely = true;
  // Only the renderer is switched off. Deactivating the whole object would hide the child that is
  // shown next.
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
  if (CameraControl* camera = CameraControl::Instance()) camera->ChangeCamera(CameraType::CM_TopView);
  // The delay gives the top view 0.8 s on the finished surface before the win is reported.
  engine::Tween::DelayedCall(kWinDelay, [] { Messenger::Broadcast(StringMgr::GetWinCondition); });
}
