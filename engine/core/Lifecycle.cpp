/*
 * Keeps a flat list of component pointers and walks it for each per-frame hook. A removal leaves a
 * null hole and an addition goes to the end, so indexes stay valid while component code runs;
 * holes are squeezed out only when no walk is in progress. Separately, a depth counter marks
 * lifecycle changes as suspended, and the handles queued meanwhile are refreshed when the
 * outermost Batch closes.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct State {
  std::vector<Component*> components;
  std::size_t holes = 0;
  int iterating = 0;
  int suspendDepth = 0;
  std::vector<Ref<Component>> queued;
};

State& S() {
  static State* s = new State();
  return *s;
}

void Compact() {
  State& s = S();
  // Moving entries during a walk would make it skip components. With 400 entries, 64 holes are not
  // enough (256 < 400); compaction starts at 100.
  if (s.iterating > 0 || s.holes < 64 || s.holes * 4 < s.components.size()) return;
  std::size_t out = 0;
  for (Component* c : s.components) {
    if (!c) continue;
    // The slot must follow the move, or Unregister would later clear another component's entry.
    c->updateSlot = out;
    s.components[out++] = c;
  }
  s.components.resize(out);
  s.holes = 0;
}

template <class Fn>
void Dispatch(Fn&& fn) {
  State& s = S();
  ++s.iterating;
  // Components registered during the walk lie past n and wait for the next dispatch. Indexing also
  // survives a reallocation of the vector.
  const std::size_t n = s.components.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = s.components[i];
    if (!c || !c->isLive()) continue;
    OwnerScope scope(c);
    fn(c);
  }
  --s.iterating;
  Compact();
}

}  // namespace

Lifecycle::Batch::Batch() { ++S().suspendDepth; }

Lifecycle::Batch::~Batch() {
  State& s = S();
  if (--s.suspendDepth > 0) return;
  // Run the queued changes; new ones queued meanwhile (by Awake) run in the same pass.
  for (std::size_t i = 0; i < s.queued.size(); ++i) {
    // Copied, because RefreshLifecycle may queue more and reallocate the vector.
    Ref<Component> ref = s.queued[i];
    if (Component* c = ref.get()) c->RefreshLifecycle();
  }
  s.queued.clear();
}

bool Lifecycle::suspended() { return S().suspendDepth > 0; }

void Lifecycle::Queue(Component* c) { S().queued.emplace_back(c); }

void Lifecycle::Register(Component* c) {
  State& s = S();
  c->updateSlot = s.components.size();
  s.components.push_back(c);
}

void Lifecycle::Unregister(Component* c) {
  State& s = S();
  if (c->updateSlot == kNoSlot || c->updateSlot >= s.components.size()) return;
  s.components[c->updateSlot] = nullptr;
  c->updateSlot = kNoSlot;
  ++s.holes;
  Compact();
}

void Lifecycle::RunFixedUpdate() {
  // Start comes before a component's first FixedUpdate as well as before its first Update.
  Dispatch([](Component* c) {
    if (!c->hasStarted()) c->RunStart();
    if (c->isLive()) c->FixedUpdate();
  });
}

void Lifecycle::RunStartAndUpdate() {
  Dispatch([](Component* c) {
    if (!c->hasStarted()) c->RunStart();
  });
  // A second pass, so the Start calls come before the first Update. A component registered during
  // the first pass is skipped here unless it has started.
  Dispatch([](Component* c) {
    if (c->hasStarted()) c->Update();
  });
}

void Lifecycle::RunLateUpdate() {
  Dispatch([](Component* c) {
    if (c->hasStarted()) c->LateUpdate();
  });
}

void Lifecycle::ForEach(const std::function<void(Component*)>& fn) {
  State& s = S();
  ++s.iterating;
  const std::size_t n = s.components.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = s.components[i]) fn(c);
  --s.iterating;
  Compact();
}

std::size_t Lifecycle::count() { return S().components.size() - S().holes; }

}  // namespace engine
