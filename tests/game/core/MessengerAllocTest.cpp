// Its own program: it replaces the global allocation functions to count what a broadcast allocates.
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/EventLog.h"
#include "engine/io/Resources.h"
#include "game/core/GameEnums.h"
#include "game/core/Messenger.h"
#include "tests/support/EngineFixture.h"

namespace {
// Only ever grows. The test reads it before and after a stretch of code and compares the
// difference, so what setup allocated earlier does not matter.
std::size_t g_allocations = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which here would be taken for a failure, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++g_allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc is given a size that is a multiple of the alignment, so the size is rounded up:
  // 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// Out of line, so GCC does not pair an inlined new with free() and warn about a mismatch.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Allocate reports failure by throwing, and an exception leaving a noexcept function ends the
// program, so it is turned into the null this form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// Memory from malloc and from aligned_alloc is released by the same free(), so the sized and
// aligned forms below can ignore their extra arguments.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

using CallBackDelegate::Callback;

class Counter : public engine::Behaviour {
 public:
  void OnNone() { ++calls; }
  void OnOne(int v) { sum += v; }
  void OnTwo(int v, Counter* c) { sum += v + (c ? 1 : 0); }
  // Takes the shared pointer by value, so each call copies it, which is the copy the test wants
  // free of allocations.
  void OnThree(int v, CatOrDog pet, std::shared_ptr<engine::TextAsset> text) {
    sum += v + static_cast<int>(pet) + static_cast<int>(text->text.size());
  }
  int calls = 0;
  long sum = 0;
};

class BusAllocationTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    Messenger::ClearAllDelegate();
    EngineTest::TearDown();
  }
};

TEST_F(BusAllocationTest, SteadyStateBroadcastDoesNotAllocate) {
  // An open event log records a line for each broadcast, which would add its own allocations to
  // the count.
  ASSERT_FALSE(engine::EventLog::enabled());
  Counter* listeners[10];
  for (auto*& c : listeners) {
    c = engine::GameObject::Create("c")->AddComponent<Counter>();
    Messenger::AddListener("none", Callback(c, &Counter::OnNone));
    Messenger::AddListener("one", Callback(c, &Counter::OnOne));
    Messenger::AddListener("two", Callback(c, &Counter::OnTwo));
    Messenger::AddListener("three", Callback(c, &Counter::OnThree));
  }
  // Shared assets (sprites) travel as shared pointers: copying one must not allocate.
  auto text = std::make_shared<engine::TextAsset>();
  text->text = "a payload longer than the small-string buffer";
  const std::string one = "one";

  // Read after the listeners, the text and the name string exist, so their allocations stay out of
  // the difference.
  const std::size_t before = g_allocations;
  for (int i = 0; i < 100; ++i) {
    Messenger::Broadcast("none");
    Messenger::Broadcast(one, i);
    Messenger::Broadcast("two", i, listeners[0]);
    Messenger::Broadcast("three", i, CatOrDog::Cat, text);
    // No listener is registered under this name, so the path that finds nothing is measured too.
    Messenger::Broadcast("nobody", i);
    Messenger::Broadcast("one", 1.5f);  // dropped
  }
  EXPECT_EQ(g_allocations - before, 0u);
  // Shows that the loop really delivered: one call per round over 100 rounds. A bus that called
  // nobody would also allocate nothing.
  EXPECT_EQ(listeners[3]->calls, 100);

  // The counter does see the bus's own allocations, where it is meant to allocate.
  Messenger::AddListener("none", Callback(listeners[0], &Counter::OnNone));
  EXPECT_GT(g_allocations - before, 0u);
}

}  // namespace
