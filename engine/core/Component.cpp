/*
 * Drives a component through its lifecycle by comparing its flags with the state of its object.
 * RefreshLifecycle runs Awake once, then OnEnable or OnDisable when the live flag disagrees with
 * isActiveAndEnabled; RunStart and RunDestroyCallbacks build on the same flags. Each flag is set
 * before its hook runs, so a nested call sees the new state.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/OwnerScope.h"

namespace engine {

Component::Component() { Lifecycle::Register(this); }

Component::~Component() { Lifecycle::Unregister(this); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

bool Component::isActiveAndEnabled() const {
  return gameObject_ && gameObject_->activeInHierarchy() && enabledSelf();
}

void Component::RefreshLifecycle() {
  if (destroying_ || !gameObject_) return;
  // No hook runs while the lifecycle is suspended; the component is queued with its flags
  // untouched.
  if (Lifecycle::suspended()) {
    Lifecycle::Queue(this);
    return;
  }
  OwnerScope scope(this);
  if (!awoken_ && gameObject_->activeInHierarchy()) {
    awoken_ = true;
    Awake();
    // Awake may have deactivated or destroyed things; re-read the state below.
    if (destroying_ || !gameObject_) return;
  }
  bool shouldBeLive = awoken_ && isActiveAndEnabled();
  if (shouldBeLive && !live_) {
    live_ = true;
    OnEnable();
  } else if (!shouldBeLive && live_) {
    live_ = false;
    OnDisable();
  }
}

void Component::RunStart() {
  if (started_ || !live_) return;
  started_ = true;
  OwnerScope scope(this);
  Start();
}

void Component::RunDestroyCallbacks() {
  if (destroying_) return;
  destroying_ = true;
  {
    OwnerScope scope(this);
    // Only a live component gets OnDisable, which pairs it with an earlier OnEnable. A component
    // that never awoke gets none of these hooks.
    if (live_) {
      live_ = false;
      OnDisable();
    }
    if (awoken_) OnObjectDeactivated();
    if (awoken_) OnDestroy();
  }
  // What others hold for this component (bus subscriptions, signal connections) goes with it,
  // after OnDestroy has had its chance to remove things by hand.
  RunReleasers();
}

void Component::DestroyNow() {
  if (gameObject_) {
    // The object keeps a raw pointer to its Transform, which would dangle if the Transform were
    // removed alone.
    if (gameObject_->transform() == this) {
      Debug::LogWarning("Cannot destroy the Transform of '" + gameObject_->name() +
                        "'; destroy the GameObject instead");
      return;
    }
    gameObject_->RemoveComponentInstance(this);
  } else {
    // Without an object the component is deleted directly, and no destroy callbacks run.
    delete this;
  }
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  RefreshLifecycle();
}

}  // namespace engine
