#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Rigidbody;
}

// The rowing boat: afloat once both oars are held, pushed ahead by every stroke, never faster
// than twice the pets' top speed.
class Ship : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<Ship>& t);

  engine::Ref<engine::Rigidbody> rigi;

  static constexpr float kStrokeForce = 45.0f * 100.0f;
  static constexpr float kMaxSpeed = 12.0f;
  static constexpr float kHintSeconds = 2.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // One stroke: a push ahead along the boat's forward.
  void AddForce();
  void OnBouthLock();

 private:
  engine::Coroutine HideHint();
};
