/*
 * Listens to the rope solver's collision event and deactivates touched objects whose name contains
 * "Grass". The subscription lives from OnEnable to OnDisable, and contactsEnter remembers what has
 * been removed.
 */
#include "RopeColliderResolver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/rope/ColliderWorld.h"
#include "engine/rope/RopeSolver.h"

namespace {
// A contact counts once the particle is this close to the collider's surface.
constexpr float kTouchDistance = 0.01f;
}  // namespace

TETHERED_COMPONENT(RopeColliderResolver)

void RopeColliderResolver::Awake() {
  solver = GetComponent<engine::RopeSolver>();
  world = &engine::ColliderWorld::GetInstance();
}

void RopeColliderResolver::OnEnable() {
  if (solver) subscription_ = solver->OnCollision().AddListener(this, &RopeColliderResolver::OnCollision);
}

void RopeColliderResolver::OnDisable() {
  if (solver && subscription_) solver->OnCollision().RemoveListener(subscription_);
  // Zero stands for no subscription, so a second disable removes nothing.
  subscription_ = 0;
}

void RopeColliderResolver::OnCollision(engine::RopeSolver* /*sender*/,
                                       const std::vector<engine::RopeContact>& contacts) {
  if (!world) return;
  for (const engine::RopeContact& contact : contacts) {
    // Written as a negated comparison so that a NaN distance is skipped as well.
    if (!(contact.distance < kTouchDistance)) continue;
    engine::Collider* collider = world->GetCollider(contact.colliderIndex);
    if (!collider || !collider->gameObject()) continue;
    if (collider->gameObject()->name().find("Grass") == std::string::npos) continue;
    // A removed collider may still turn up in a contact list; without this check it would use up
    // the step's single removal.
    if (std::find(contactsEnter.begin(), contactsEnter.end(), collider) != contactsEnter.end()) continue;
    contactsEnter.emplace_back(collider);
    collider->gameObject()->SetActive(false);
    return;  // one grass object per step
  }
}
