#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// A copy of a list of objects taken as weak handles, iterated over the ones still alive when
// their turn comes. For frame hooks that call into every member of a registry: the call may
// destroy any object of the list (it is then skipped) or change the registry itself (the copy
// does not see it).
//
//   for (ParticleSystem* ps : LiveSnapshot(ParticleSystem::activeSystems())) ps->Step(dt);
template <class T>
class LiveSnapshot {
 public:
  template <class Range>
  explicit LiveSnapshot(const Range& objects) {
    refs_.reserve(std::size(objects));
    for (T* obj : objects) refs_.emplace_back(obj);
  }

  class iterator {
   public:
    T* operator*() const { return current_; }
    // Liveness is checked when the loop moves on, that is after the previous call returned.
    iterator& operator++() {
      ++at_;
      Settle();
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    friend class LiveSnapshot;
    iterator(const std::vector<Ref<T>>* refs, std::size_t at) : refs_(refs), at_(at) { Settle(); }
    void Settle() {
      current_ = nullptr;
      for (; at_ < refs_->size(); ++at_)
        if ((current_ = (*refs_)[at_].get())) return;
    }
    const std::vector<Ref<T>>* refs_;
    std::size_t at_;
    T* current_ = nullptr;
  };

  iterator begin() const { return iterator(&refs_, 0); }
  iterator end() const { return iterator(&refs_, refs_.size()); }
  std::size_t size() const { return refs_.size(); }

 private:
  std::vector<Ref<T>> refs_;
};

template <class Range>
LiveSnapshot(const Range&) -> LiveSnapshot<std::remove_pointer_t<typename Range::value_type>>;

}  // namespace engine
