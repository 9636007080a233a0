#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// Which object's code is running now, so that work it starts can die with it. The engine opens a
// scope around every call into a component: lifecycle hooks, coroutine resumes, tween callbacks,
// owner-bound signal listeners, the game's bus handlers. Tweens and delayed calls created inside
// a scope are linked to its object and end silently when it is destroyed:
//
//   void Panel::OnEnable() { Tween::Scale(icon, 1.2f, 0.3f).OnComplete([this] { Pulse(); }); }
//   // ... dies with the Panel; Tween::SetLink(other) or SetLink(nullptr) says otherwise.
//
// Code outside any component (engine hooks, tests) runs with no owner. Scopes nest and restore the
// outer owner when they close. Main thread only.
class OwnerScope {
 public:
  explicit OwnerScope(Object* owner) : outer_(current_) { current_ = owner; }
  // From a handle: a dead one stays dead, so work started by a destroyed owner dies at once.
  explicit OwnerScope(const Ref<Object>& owner) : outer_(current_) { current_ = owner; }
  ~OwnerScope() { current_ = outer_; }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

  // The running object while it lives; null when none or when it was destroyed meanwhile.
  static Object* current() { return current_.get(); }
  // The handle itself: assigned but dead when the running object destroyed itself.
  static const Ref<Object>& currentRef() { return current_; }

 private:
  Ref<Object> outer_;
  inline static Ref<Object> current_;
};

}  // namespace engine
