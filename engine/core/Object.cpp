/*
 * Gives each object an instance id and a slot in a shared handle table, and takes both back on
 * destruction. A weak handle is a slot number plus the generation the slot had, so raising the
 * generation cuts off older handles even when the slot is reused. Destroy only queues such a
 * handle, and FlushDestroyQueue later calls DestroyNow on the objects still alive;
 * DestroyImmediate calls it at once.
 */
#include "engine/core/Object.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

struct HandleSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;  // generation 0 means "never assigned" in Ref
};

struct HandleTable {
  std::vector<HandleSlot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::unordered_map<int, Object*> byId;
  std::vector<Ref<Object>> destroyQueue;
  int nextId = 1;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable();  // outlives every static object that may hold refs
  return *table;
}

std::uint32_t AcquireSlot(Object* obj) {
  HandleTable& t = Table();
  std::uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[slot].object = obj;
  return slot;
}

}  // namespace

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(Table().nextId++), slot_(AcquireSlot(this)) {
  Table().byId[instanceId_] = this;
}

Object::~Object() {
  // Before the handle goes, so releasers still see the object as the one they were made for.
  RunReleasers();
  HandleTable& t = Table();
  HandleSlot& s = t.slots[slot_];
  s.object = nullptr;
  // If slot 5 was at generation 1, it moves to 2: a handle (5, 1) now resolves to null, while the
  // next object placed there is reached by (5, 2).
  ++s.generation;
  // After 4294967295 the counter wraps to 0, which Ref reads as unassigned, so that value is
  // skipped.
  if (s.generation == 0) s.generation = 1;
  t.freeSlots.push_back(slot_);
  t.byId.erase(instanceId_);
}

bool Object::HasReleaser(const void* domain, std::uint64_t key) const {
  if (!releasers_) return false;
  for (const Releaser& r : *releasers_)
    if (r.domain == domain && r.key == key) return true;
  return false;
}

void Object::RunReleasers() noexcept {
  while (releasers_ && !releasers_->empty()) {
    // Moved out first, so a releaser that registers another one appends to the emptied list and
    // not to the vector being walked. The outer loop then picks up the new entry.
    std::vector<Releaser> batch = std::move(*releasers_);
    releasers_->clear();
    for (Releaser& r : batch) {
      try {
        if (r.release) r.release();
      } catch (...) {
        // A releaser that fails leaves its entry to the holder's own dead-handle checks.
      }
    }
  }
}

std::uint32_t Object::handleGeneration() const { return Table().slots[slot_].generation; }

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
  const HandleTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const HandleSlot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

Object* Object::FindByInstanceID(int id) {
  auto& m = Table().byId;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second;
}

void Object::Destroy(Object* obj) {
  if (!obj || obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  Table().destroyQueue.emplace_back(obj);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  // With the flag set, a Destroy call made by handlers during the teardown returns early. If the
  // object was already queued, its handle is dead by the flush and is skipped.
  obj->destroyRequested_ = true;
  obj->DestroyNow();
}

void Object::FlushDestroyQueue() {
  // Destroys asked for by OnDestroy handlers run in the same flush.
  auto& q = Table().destroyQueue;
  for (std::size_t i = 0; i < q.size(); ++i) {
    // Copied, because DestroyNow can queue more objects and reallocate q.
    Ref<Object> ref = q[i];
    if (Object* o = ref.get()) o->DestroyNow();
  }
  q.clear();
}

void Object::DestroyNow() { delete this; }

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  // A component stands for its GameObject; an object that is neither is left alone.
  if (!go) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (go) SceneManager::MoveToDontDestroyOnLoad(go);
}

}  // namespace engine
