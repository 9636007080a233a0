#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

// Process-wide registry giving every collider in the physics world a small index, as the rope's
// contact report names colliders. An index has no entry once its collider left the world
// (disabled, deactivated or destroyed); freed indices are reused only from the next rope step
// on, so a report never names a collider that took a departed one's place.
class ColliderWorld {
 public:
  static ColliderWorld& GetInstance();

  // The collider registered under `index`, null when there is none.
  Collider* GetCollider(int index) const;
  // -1 when the collider is not in the world.
  int IndexOf(const Collider* collider) const;
  int count() const { return static_cast<int>(byId_.size()); }

  // Start of a rope step: indices freed before it become available again.
  void BeginStep();

 private:
  ColliderWorld();
  void Add(Collider* c);
  void Remove(Collider* c);

  std::vector<Ref<Collider>> slots_;
  std::unordered_map<int, int> byId_;  // collider instance id -> index
  std::vector<int> free_;
  std::vector<int> released_;
};

}  // namespace engine
