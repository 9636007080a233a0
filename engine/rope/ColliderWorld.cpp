/*
 * Hands out small indices to colliders, kept in step with the world through Collider's added and
 * removed signals. slots_ maps an index to its collider and byId_ maps an instance id back. A
 * departed index waits in released_ until BeginStep moves it to free_, where Add can take it
 * again.
 */
#include "engine/rope/ColliderWorld.h"

#include <algorithm>

#include "engine/core/FindObjectOfType.h"

namespace engine {

ColliderWorld& ColliderWorld::GetInstance() {
  static auto* world = new ColliderWorld();
  return *world;
}

ColliderWorld::ColliderWorld() {
  Collider::added().AddListener([this](Collider* c) { Add(c); });
  Collider::removed().AddListener([this](Collider* c) { Remove(c); });
  // Colliders already in the world raised their signal before the listeners existed, so they are
  // picked up here.
  for (Collider* c : FindObjectsOfType<Collider>())
    if (c->inWorld()) Add(c);
}

void ColliderWorld::Add(Collider* c) {
  // A second add of the same collider keeps its first index.
  if (byId_.count(c->GetInstanceID())) return;
  int index;
  if (!free_.empty()) {
    // Lowest first, so the same scene gets the same indices whatever came before.
    auto it = std::min_element(free_.begin(), free_.end());
    index = *it;
    free_.erase(it);
  } else {
    index = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  slots_[static_cast<std::size_t>(index)] = c;
  byId_[c->GetInstanceID()] = index;
}

void ColliderWorld::Remove(Collider* c) {
  auto it = byId_.find(c->GetInstanceID());
  if (it == byId_.end()) return;
  // The slot is emptied, not erased, so the other indices stay put.
  slots_[static_cast<std::size_t>(it->second)] = nullptr;
  released_.push_back(it->second);
  byId_.erase(it);
}

void ColliderWorld::BeginStep() {
  free_.insert(free_.end(), released_.begin(), released_.end());
  released_.clear();
}

Collider* ColliderWorld::GetCollider(int index) const {
  if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
  return slots_[static_cast<std::size_t>(index)].get();
}

int ColliderWorld::IndexOf(const Collider* collider) const {
  if (!collider) return -1;
  auto it = byId_.find(collider->GetInstanceID());
  return it == byId_.end() ? -1 : it->second;
}

}  // namespace engine
