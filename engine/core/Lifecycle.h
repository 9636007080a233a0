#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class Component;

// Keeps every live component in creation order and dispatches the per-frame hooks over that
// flat list. While suspended (a scene or template is being built), lifecycle changes are queued
// and run in creation order when the last Batch ends, so Awake sees fully read fields.
class Lifecycle {
 public:
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  static bool suspended();
  static void Queue(Component* c);

  static void Register(Component* c);
  static void Unregister(Component* c);

  static void RunFixedUpdate();
  static void RunStartAndUpdate();
  static void RunLateUpdate();

  // Every registered component in creation order (null holes skipped).
  static void ForEach(const std::function<void(Component*)>& fn);
  static std::size_t count();
};

}  // namespace engine
