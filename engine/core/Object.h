#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

// Base of every engine object: scene objects, components and assets. Each live object holds a
// slot in a process-wide handle table so that weak references (Ref<T>) can tell it is gone.
//
// An object also owns what other systems hold on its behalf: a system that keeps something for
// it (a bus subscription, a signal connection) registers a releaser, and the releasers run when
// the object is destroyed (a component's right after its OnDestroy), so nothing outlives it:
//
//   target->AddReleaser(&kBusDomain, nameKey, [name, id = target->GetInstanceID()] { Drop(*name, id); });
class Object {
 public:
  Object();
  explicit Object(std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  // True once Destroy has been asked for (it takes effect at the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }

  // Destroy at the end of the frame; DestroyImmediate at once. Both accept null.
  static void Destroy(Object* obj);
  static void DestroyImmediate(Object* obj);
  // Carries a root object (or the object of a component) across scene loads.
  static void DontDestroyOnLoad(Object* obj);

  // Deferred destroys of this frame; called by the frame loop at its end.
  static void FlushDestroyQueue();

  // Handle table access for Ref<T>.
  std::uint32_t handleSlot() const { return slot_; }
  std::uint32_t handleGeneration() const;
  static Object* Resolve(std::uint32_t slot, std::uint32_t generation);
  // Looks a live object up by instance id (used when copies point outside the copied tree).
  static Object* FindByInstanceID(int id);

  // One releaser per (domain, key): registering a pair that is already there keeps the first,
  // so repeated subscribe/unsubscribe cycles keep one entry per pair (and allocate nothing). The
  // releaser may run after the object's own members are gone, so it captures what it needs (ids,
  // keys, weak handles), never the object.
  template <class F>
  void AddReleaser(const void* domain, std::uint64_t key, F&& release) {
    if (HasReleaser(domain, key)) return;
    if (!releasers_) releasers_ = std::make_unique<std::vector<Releaser>>();
    releasers_->push_back({domain, key, std::function<void()>(std::forward<F>(release))});
  }
  bool HasReleaser(const void* domain, std::uint64_t key) const;
  std::size_t releaserCount() const { return releasers_ ? releasers_->size() : 0; }

 protected:
  // Runs and drops the registered releasers (also those registered while they run). Called when
  // the object is destroyed; safe to call more than once.
  void RunReleasers() noexcept;
  // Called by Destroy/DestroyImmediate; scene objects and components unlink and delete themselves.
  virtual void DestroyNow();
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  struct Releaser {
    const void* domain;
    std::uint64_t key;
    std::function<void()> release;
  };

  std::string name_;
  int instanceId_;
  std::uint32_t slot_;
  bool destroyRequested_ = false;
  std::unique_ptr<std::vector<Releaser>> releasers_;
};

}  // namespace engine
