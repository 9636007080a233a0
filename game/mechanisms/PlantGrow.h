#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

namespace engine {
class AudioSource;
class Rigidbody;
class Sprite;
class Transform;
}  // namespace engine

// A plant (the object's first child) that grows a little with every water particle that hits it;
// fully grown, it reaches a win condition.
class PlantGrow : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<PlantGrow>& t);

  std::shared_ptr<engine::Sprite> hintSprite;
  engine::Ref<engine::AudioSource> audioSource;
  bool endGrow = false;
  // The scale given to the plant; starts at the object's own scale X.
  float plantScale = 1;
  float targetScale = 3;
  engine::Ref<engine::Transform> plant;
  // Time without water before the growing sound pauses.
  MyTimer stopGrowTimer{0.3f};
  engine::Ref<engine::Rigidbody> rigi;
  bool playAudio = false;
  bool hideHint = false;
  float extent = 0.01f;
  bool vibration = false;

  // A plant carried faster than this hides its hint.
  static constexpr float kMovedSpeed = 0.5f;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void OnParticleCollision(engine::GameObject* other) override;

  void OnGameStart();
};
