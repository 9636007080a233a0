#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Weak handle to an engine object: reads as null once the object is destroyed. Cheap to copy;
// a lookup is one table read and a generation compare.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) { Assign(obj); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(static_cast<T*>(other.get()));
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(Object::Resolve(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // A template, so that `ref == ptr` for any pointer to T is an exact match: with a plain
  // `const T*` overload clang finds it ambiguous with the built-in compare through `operator T*`.
  template <class U>
  requires std::is_convertible_v<U*, const T*>
  bool operator==(U* p) const { return get() == p; }

  // True when this handle was ever set, even if its object is gone since.
  bool wasAssigned() const { return generation_ != 0; }

 private:
  void Assign(T* obj) {
    if (!obj) {
      slot_ = 0;
      generation_ = 0;
      return;
    }
    const Object* o = obj;
    slot_ = o->handleSlot();
    generation_ = o->handleGeneration();
  }

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
