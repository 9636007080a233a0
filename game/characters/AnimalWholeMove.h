#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Transform;
}  // namespace engine

// A family of animals walking together: when the door valve opens, or the ship they ride lands,
// they walk to `targetPoint`, and arriving there is a win condition. Each child is an animal with
// its own animator.
class AnimalWholeMove : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<AnimalWholeMove>& t);

  engine::Ref<engine::Transform> targetPoint;
  // Where the group steps off the ship; may be unset.
  engine::Ref<engine::Transform> TempPoint;
  float speed = 1;
  bool walk = false;

  static constexpr float ArriveDistance = 0.2f;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnOpenTheValve();
  void OnShipArrive();
  void PlayAll(const std::string& state);
};
