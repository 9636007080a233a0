#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/rope/RopeContact.h"

namespace engine {
class Collider;
class ColliderWorld;
class RopeSolver;
}  // namespace engine

// On the pair's rope solver: a grass object the rope touches disappears, one per simulation step,
// so sweeping the rope over a lawn clears it.
class RopeColliderResolver : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);

  engine::Ref<engine::RopeSolver> solver;
  engine::ColliderWorld* world = nullptr;
  // Grass colliders already removed.
  std::vector<engine::Ref<engine::Collider>> contactsEnter;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCollision(engine::RopeSolver* sender, const std::vector<engine::RopeContact>& contacts);

  std::uint64_t subscription_ = 0;
};
