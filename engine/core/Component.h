#pragma once
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Anything attached to a GameObject. The engine calls the lifecycle hooks below in the frame order
// described in docs/architecture.md; a component overrides only what it needs.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Awake has run and, when enabled on an active object, OnEnable too.
  bool isLive() const { return live_; }
  bool hasAwoken() const { return awoken_; }
  bool hasStarted() const { return started_; }
  virtual bool isActiveAndEnabled() const;
  // Components without an enabled switch (Transform, Rigidbody) are always enabled.
  virtual bool enabledSelf() const { return true; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, raised after each physics step.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnParticleCollision(GameObject* /*other*/) {}

  // Called when the component's object (not just the component) is deactivated or destroyed, for
  // every component that has awoken, enabled or not; engine layers use it to stop per-component
  // work such as coroutines.
  virtual void OnObjectDeactivated() {}

  // --- engine internals (GameObject and the frame loop) ---
  void AttachTo(GameObject* owner) { gameObject_ = owner; }
  void RefreshLifecycle();  // runs Awake/OnEnable/OnDisable to match the current state
  void RunStart();
  void RunDestroyCallbacks();
  std::size_t updateSlot = static_cast<std::size_t>(-1);

 protected:
  void DestroyNow() override;

 private:
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool destroying_ = false;
};

// A component with an enabled switch.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool enabledSelf() const override { return enabled_; }

 private:
  bool enabled_ = true;
};

// `c` as a T, or null: what every component lookup asks. A final T matches only its exact type, so
// one type_info compare answers it; lookups by base or interface walk the hierarchy as usual. (Most
// lookups in a frame are of final types, and a failed dynamic_cast is far slower.)
template <class T, class C>
T* ComponentAs(C* c) {
  if constexpr (std::is_final_v<T>) {
    return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
