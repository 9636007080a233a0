#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Transform;
}

class SlingShot;

// The slingshot's rubber band as it is seen: its two strands run from the fork tips to the pouch,
// and the pouch sits behind the loaded ball, so a pulled ball draws the band back with it.
class SlingShotBand : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SlingShotBand>& t);

  engine::Ref<SlingShot> sling;
  // Fork tips and the strands tied to them, in the same order; strands are unit cubes along z.
  std::vector<engine::Ref<engine::Transform>> tips;
  std::vector<engine::Ref<engine::Transform>> strands;
  engine::Ref<engine::Transform> pouch;
  // How far behind the ball's centre the pouch holds it.
  float ballRadius = 0.3f;
  float pouchHalfWidth = 0.28f;

  void LateUpdate() override;
};
