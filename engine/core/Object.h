#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Base of every engine object: scene objects, components and assets. Each live object holds a
// slot in a process-wide handle table so that weak references (Ref<T>) can tell it is gone.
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

 protected:
  // Called by Destroy/DestroyImmediate; scene objects and components unlink and delete themselves.
  virtual void DestroyNow();
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  std::string name_;
  int instanceId_;
  std::uint32_t slot_;
  bool destroyRequested_ = false;
};

}  // namespace engine
