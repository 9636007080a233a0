/*
 * Alternates wind and calm with two timers, each restarting the other when it finishes, so a full
 * cycle lasts 5.5 s. Trigger events keep headList up to date, and Update pushes the listed heads
 * while isWindTime is true. Each change of phase also switches the effects and starts a tween on
 * fanSpeed, which Update hands to the fans.
 */
#include "TriggerAddForce.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Renderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/Collider.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameSetting.h"
#include "game/core/ShakeControl.h"
#include "game/mechanisms/Fan.h"
#include "game/pets/TouchMove.h"

void TriggerAddForce::Reflect(engine::FieldTable<TriggerAddForce>& t) {
  t.Field("fans", &TriggerAddForce::fans);
  t.Field("VFXs", &TriggerAddForce::VFXs);
}

TETHERED_COMPONENT(TriggerAddForce)

void TriggerAddForce::Awake() {
  isWindTime = true;
  windTimer.ReStart();
  fanSpeed = kFanSpeed;
  // The zone starts in its windy phase, so the rest timer is marked done and stays idle until the
  // first gust ends.
  restTimer.SetFinish();
  audioSource = GetComponent<engine::AudioSource>();
  // The groups that play the older design get the older, stronger wind.
  SDKManager* sdk = SDKManager::Instance();
  bool defaultGroup = !sdk || sdk->TestGroup() == ABTestGroup::Default;
  // Without an SDKManager the default group is assumed and _force is used as it is; another group
  // gets three times that.
  windForce = GameSetting::_force * (defaultGroup ? 1.0f : 3.0f);
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->SetEnabled(false);
}

void TriggerAddForce::Update() {
  const float dt = engine::Time::deltaTime;
  if (!restTimer.IsFinish) {
    restTimer.OnUpdate(dt);
    if (restTimer.IsFinish) {
      isWindTime = true;
      windTimer.ReStart();
      ShowVFXs(true);
      TweenFans(0, kFanSpeed, kSpinUpSeconds);
      if (audioSource) audioSource->Play();
    }
  }
  if (!windTimer.IsFinish) {
    windTimer.OnUpdate(dt);
    if (windTimer.IsFinish) {
      isWindTime = false;
      restTimer.ReStart();
      ShowVFXs(false);
      TweenFans(kFanSpeed, 0, kSpinDownSeconds);
    }
  }
  // The fans are turned in the calm phase too, otherwise their spin-down would not be seen.
  for (auto& f : fans)
    if (f) f->FanRotate(fanSpeed);

  // A head destroyed inside the zone leaves an empty reference behind. It must go before the loop
  // below, which uses the entries unchecked.
  std::erase_if(headList, [](const engine::Ref<TouchMove>& h) { return !h; });
  if (!isWindTime || headList.empty()) return;
  for (auto& head : headList) head->AddExternalForce(windForce, transform()->right());
  // This timer advances only while wind is pushing a head, which spaces the light shakes at least
  // 0.2 s apart.
  VibrationTimer.OnUpdate(dt);
  if (VibrationTimer.IsFinish) {
    VibrationTimer.ReStart();
    if (ShakeControl* shake = ShakeControl::Instance()) shake->ShotLightShake();
  }
}

void TriggerAddForce::OnTriggerEnter(engine::Collider* other) {
  auto* head = other->gameObject()->GetComponent<TouchMove>();
  // A head is listed once, so a repeated enter event cannot double its push.
  if (!head || std::find(headList.begin(), headList.end(), head) != headList.end()) return;
  headList.emplace_back(head);
}

void TriggerAddForce::OnTriggerExit(engine::Collider* other) {
  auto* head = other->gameObject()->GetComponent<TouchMove>();
  if (head) std::erase(headList, engine::Ref<TouchMove>(head));
}

void TriggerAddForce::ShowVFXs(bool show) {
  for (auto& vfx : VFXs)
    if (vfx) vfx->SetActive(show);
}

void TriggerAddForce::TweenFans(float from, float to, float seconds) {
  fanSpeed = from;
  engine::Tween::To<float>([this] { return fanSpeed; }, [this](float v) { fanSpeed = v; }, to, seconds);
}
