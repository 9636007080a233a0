#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
}

// The rowing boat: afloat once both oars are held, pushed ahead by every stroke, never faster
// than twice the pets' top speed. Only strokes speed it up: the pets sit in it, so what they push
// against the oars and the hull cannot carry it along.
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
  void FixedUpdate() override;
  void LateUpdate() override;

  // One stroke: a push ahead along the boat's forward.
  void AddForce();
  void OnBouthLock();

 private:
  engine::Coroutine HideHint();

  // The speed ahead the strokes have given and the water has left; the boat goes no faster.
  float strokeSpeed_ = 0;
  // Given by a stroke whose force the next physics step applies.
  float pendingStroke_ = 0;
  // Where the last step started and how far ahead it may take the boat.
  bool afloat_ = false;
  engine::Vector3 lastPosition_;
  float allowedStep_ = 0;
};
