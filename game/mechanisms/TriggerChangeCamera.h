#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

namespace engine {
class Collider;
}

// A trigger volume that switches the camera mode whenever a pet's head walks in, each time.
class TriggerChangeCamera : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TriggerChangeCamera>& t);

  CameraType targetCamera = CameraType::None;

  void OnTriggerEnter(engine::Collider* other) override;
};
