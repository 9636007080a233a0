#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Transform;
}

// What a thorn leaves of a rising balloon: the pieces in `brokens` stay where they are, the rest
// flies off backwards.
class BrokenBalloon : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BrokenBalloon>& t);

  // Units per second.
  float speed = 20;
  std::vector<engine::Ref<engine::Transform>> brokens;

  void Awake() override;
  void Update() override;
};
