#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

// A fire that shrinks by one step for every water particle that hits it and grows back once the
// water has stopped for a while; put out, it reaches a win condition and stays out until the next
// level start.
class Fire : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<Fire>& t);

  // Burns; set again at every level start.
  bool hurt = true;
  // Time without water before the fire grows back.
  MyTimer FireRestrike{0.8f};
  float FireScale = 3;
  // At or below this scale the fire is out.
  float targetScale = 0.5f;
  // Scale step per water hit and per frame of regrowth.
  float extent = 0.05f;
  // Flips on every hit: a haptic pulse on every second one.
  bool vibration = false;

  static constexpr float kFullScale = 3.0f;

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  void OnParticleCollision(engine::GameObject* other) override;

  void OnLevelInit(int levelIndex);

 private:
  void ApplyScale();
};
