#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace engine {

// First component of type T on an active object of the loaded scenes, in creation order.
template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  Lifecycle::ForEach([&](Component* c) {
    if (found) return;
    if (auto* t = ComponentAs<T>(c);
        t && c->gameObject() && c->gameObject()->activeInHierarchy() && !c->destroyRequested())
      found = t;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Lifecycle::ForEach([&](Component* c) {
    if (auto* t = ComponentAs<T>(c);
        t && c->gameObject() && c->gameObject()->activeInHierarchy() && !c->destroyRequested())
      out.push_back(t);
  });
  return out;
}

}  // namespace engine
