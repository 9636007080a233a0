#pragma once
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Ref.h"

namespace CallBackDelegate {

namespace detail {
// How a payload value travels to a handler: small trivially copyable values (ints, enums,
// pointers) in registers, everything else by const reference so one broadcast copies nothing.
template <class T>
using Pass =
    std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*), T, const T&>;

inline constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
}  // namespace detail

// A bus handler: one method of one target object, or a plain function. `Callback<>` takes no
// payload, `Callback<T>`, `Callback<T, U>` and `Callback<T, U, V>` take one to three values.
//
//   Callback<int>(this, &TouchesManager::OnLevelInit)
//   Callback(this, &Balloon::OnGameStart)        // deduces Callback<>
//
// Two handlers are equal when they name the same target and the same method, so code that removes
// a handler simply builds it again. The target is held weakly: once it is destroyed the handler is
// never called again. A handler runs as its target's code (an OwnerScope of the target), so tweens
// and delayed calls it starts die with the target; a plain function runs in its caller's scope.
template <class... A>
class Callback {
  static_assert(sizeof...(A) <= 3, "a bus handler takes at most three payload values");
  static_assert(((!std::is_reference_v<A> && !std::is_const_v<A> && !std::is_volatile_v<A>)&&...),
                "payload types are plain value types, e.g. Callback<TouchMove*> or Callback<int>");

 public:
  template <class T, class C>
  requires std::is_base_of_v<C, T> Callback(T* target, void (C::*method)(A...)) { Bind<C>(target, method); }
  template <class T, class C>
  requires std::is_base_of_v<C, T> Callback(T* target, void (C::*method)(A...) const) {
    Bind<C>(target, method);
  }
  // A plain function or static method, bound to no object (tools, tests, static services).
  Callback(void (*function)(A...)) {
    if (!function) throw std::invalid_argument("Callback: null function");
    Store(function);
    invoke_ = &CallFunction;
  }

  bool operator==(const Callback& o) const {
    return targetId_ == o.targetId_ && invoke_ == o.invoke_ && sameMethod_(method_, o.method_);
  }

  bool hasTarget() const { return targetId_ != 0; }
  // The target while it lives; null once destroyed, and for plain functions.
  engine::Object* target() const { return target_.get(); }
  // The target's instance id, also after it died; 0 for plain functions.
  int targetId() const { return targetId_; }
  bool isAlive() const { return !hasTarget() || target_.get() != nullptr; }

  // Calls the handler; false (and no call) when its target is gone.
  bool Invoke(detail::Pass<A>... args) const {
    if (!hasTarget()) {
      invoke_(*this, args...);
      return true;
    }
    if (!target_.get()) return false;
    engine::OwnerScope scope(target_);
    invoke_(*this, args...);
    return true;
  }

 private:
  using Trampoline = void (*)(const Callback&, detail::Pass<A>...);
  using SameMethod = bool (*)(const unsigned char*, const unsigned char*);

  template <class C, class T, class M>
  void Bind(T* target, M method) {
    static_assert(std::is_base_of_v<engine::Object, T>,
                  "a bus handler's target is an engine object (a component); use a plain function otherwise");
    if (!target) throw std::invalid_argument("Callback: null target");
    if (!method) throw std::invalid_argument("Callback: null method");
    target_ = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
    targetId_ = static_cast<const engine::Object*>(target)->GetInstanceID();
    self_ = static_cast<void*>(static_cast<C*>(target));
    Store(method);
    invoke_ = &CallMember<C, M>;
  }

  template <class M>
  void Store(M m) {
    static_assert(sizeof(M) <= detail::kMethodBytes && alignof(M) <= alignof(void*),
                  "method pointer does not fit the handler");
    std::memcpy(method_, &m, sizeof(M));
    sameMethod_ = &Same<M>;
  }
  template <class M>
  static M Load(const unsigned char* bytes) {
    M m;
    std::memcpy(&m, bytes, sizeof(M));
    return m;
  }
  template <class M>
  static bool Same(const unsigned char* a, const unsigned char* b) {
    return Load<M>(a) == Load<M>(b);
  }
  template <class C, class M>
  static void CallMember(const Callback& cb, detail::Pass<A>... args) {
    (static_cast<C*>(cb.self_)->*Load<M>(cb.method_))(args...);
  }
  static void CallFunction(const Callback& cb, detail::Pass<A>... args) {
    Load<void (*)(A...)>(cb.method_)(args...);
  }

  engine::Ref<engine::Object> target_;
  void* self_ = nullptr;
  int targetId_ = 0;  // instance ids are never reused, so this names the target even after it dies
  Trampoline invoke_ = nullptr;
  SameMethod sameMethod_ = nullptr;
  alignas(void*) unsigned char method_[detail::kMethodBytes] = {};
};

template <class T, class C, class... A>
Callback(T*, void (C::*)(A...)) -> Callback<A...>;
template <class T, class C, class... A>
Callback(T*, void (C::*)(A...) const) -> Callback<A...>;
template <class... A>
Callback(void (*)(A...)) -> Callback<A...>;

}  // namespace CallBackDelegate
