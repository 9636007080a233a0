#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Transform;
}

// A fan of a wind zone; the zone spins it with its gusts.
class Fan : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<Fan>& t);

  // The part that spins.
  engine::Ref<engine::Transform> fan;

  // Turns the blades by `speed` degrees per second for this frame, about the world X axis.
  void FanRotate(float speed);
};
