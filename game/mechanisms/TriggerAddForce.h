#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
}  // namespace engine

class Fan;
class TouchMove;

// A wind zone that blows in gusts, 3 s of wind and 2.5 s of calm, for as long as it lives: heads
// inside are pushed along the zone's right axis while the wind blows, and its fans spin up and
// down with the gusts.
class TriggerAddForce : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TriggerAddForce>& t);

  std::vector<engine::Ref<Fan>> fans;
  // Shown while the wind blows.
  std::vector<engine::Ref<engine::GameObject>> VFXs;
  std::vector<engine::Ref<TouchMove>> headList;
  float windForce = 0;
  engine::Ref<engine::AudioSource> audioSource;
  MyTimer VibrationTimer{0.2f};
  float fanSpeed = 1000;
  MyTimer restTimer{2.5f};
  MyTimer windTimer{3.0f};
  bool isWindTime = true;

  static constexpr float kFanSpeed = 1000;
  static constexpr float kSpinUpSeconds = 0.8f;
  static constexpr float kSpinDownSeconds = 1.0f;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void ShowVFXs(bool show);
  void TweenFans(float from, float to, float seconds);
};
