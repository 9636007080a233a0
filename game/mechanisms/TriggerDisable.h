#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

namespace engine {
class Collider;
}

// A volume that vanishes, with the catch sound, when the head of one pet walks into it. With
// `suitType` Default no head is its pet and it stays.
class TriggerDisable : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TriggerDisable>& t);

  CatOrDog suitType = CatOrDog::Default;

  void OnTriggerEnter(engine::Collider* other) override;
};
