// Broadcast cost of the bus next to a libsigc++ signal emitting to the same member functions of the
// same objects, for 0-3 payload values and 1, 10 and 100 listeners. "allocs" counts heap
// allocations per broadcast: for the bus it must stay 0, and every listener must have been
// called once per broadcast, or the case fails.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include "bench/BenchCheck.h"
#include "game/core/BusEvent.h"
#include "game/core/GameEnums.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

namespace {
// Shared by every replaced operator new below, so it also counts setup, strings and the benchmark
// library's own allocations. Only the difference between two readings means anything: a case reads
// it just before its timed loop and again just after.
std::size_t g_allocations = 0;
// Out of line, so GCC does not pair an inlined new with free() and warn about a mismatch.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

// A zero-size request asks malloc for 1 byte, because malloc(0) may return null and that would be
// taken here for exhausted memory.
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once, not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {


// The trackable base lets a libsigc++ slot made with mem_fun drop its connection when the target
// is destroyed.
class Target : public engine::Object, public sigc::trackable {
 public:
  void OnNone() { ++sum, ++calls; }
  void OnOne(int v) { sum += v, ++calls; }
  // With v = 5 and a non-null t this adds 6, so each argument feeds the result and has to be
  // delivered.
  void OnTwo(int v, Target* t) { sum += v + (t ? 1 : 0), ++calls; }
  void OnThree(int v, CatOrDog pet, Target* t) { sum += v + static_cast<int>(pet) + (t ? 1 : 0), ++calls; }
  long sum = 0;
  std::int64_t calls = 0;
};

// Typed events, as game code broadcasts them; the two- and three-value ones carry bench payloads.
const BusEvent<int, Target*> kTwo{"BenchTwo"};
const BusEvent<int, CatOrDog, Target*> kThree{"BenchThree"};

// Each target has its own heap block, so the address given to a listener stays valid when the
// vector grows.
std::vector<std::unique_ptr<Target>> MakeTargets(std::int64_t n) {
  std::vector<std::unique_ptr<Target>> out;
  for (std::int64_t i = 0; i < n; ++i) out.push_back(std::make_unique<Target>());
  return out;
}

// N is the payload count and picks the event at compile time. Send must pair the same N with the
// same event, or the call counts checked in Finish will not match.
template <int N>
void Listen(Target& t) {
  if constexpr (N == 0) Messenger::AddListener(StringMgr::GameStart, &t, &Target::OnNone);
  if constexpr (N == 1) Messenger::AddListener(StringMgr::LevelInit, &t, &Target::OnOne);
  if constexpr (N == 2) Messenger::AddListener(kTwo, &t, &Target::OnTwo);
  if constexpr (N == 3) Messenger::AddListener(kThree, &t, &Target::OnThree);
}

template <int N>
void Send(int i, Target* payload) {
  if constexpr (N == 0) Messenger::Broadcast(StringMgr::GameStart);
  if constexpr (N == 1) Messenger::Broadcast(StringMgr::LevelInit, i);
  if constexpr (N == 2) Messenger::Broadcast(kTwo, i, payload);
  if constexpr (N == 3) Messenger::Broadcast(kThree, i, CatOrDog::Dog, payload);
}

// `broadcasts` each reached every target; the bus also allocated nothing.
void Finish(benchmark::State& state, const std::vector<std::unique_ptr<Target>>& targets,
            std::size_t allocations, std::int64_t broadcasts, bool claimsNoAllocations) {
  // The sums are gathered and handed to DoNotOptimize so that the listeners' additions count as
  // used.
  long sum = 0;
  for (auto& t : targets) {
    sum += t->sum;
    if (!bench::Check(state, t->calls == broadcasts,
                      "a listener was called " + std::to_string(t->calls) + " times for " +
                          std::to_string(broadcasts) + " broadcasts"))
      return;
  }
  benchmark::DoNotOptimize(sum);
  if (claimsNoAllocations &&
      !bench::Check(state, allocations == 0, std::to_string(allocations) + " allocations while broadcasting"))
    return;
  // Averaged over the iterations: 3000 allocations in 1000 iterations show as 3.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

template <int N>
void BM_Messenger(benchmark::State& state) {
  auto targets = MakeTargets(state.range(0));
  for (auto& t : targets) Listen<N>(*t);
  Target* payload = targets.front().get();
  int i = 0;
  // One untimed broadcast comes before the first reading, so anything allocated only on first use
  // stays out of the count. It is also why Finish expects one call more than the iterations: 1001
  // for 1000.
  Send<N>(i, payload);
  const std::size_t before = g_allocations;
  for (auto _ : state) Send<N>(++i, payload);
  // The difference is passed by value before Finish runs, so the message strings built there do
  // not add to it.
  Finish(state, targets, g_allocations - before, static_cast<std::int64_t>(state.iterations()) + 1, true);
  // Reached even when a check failed, and before the targets are destroyed on return, so the next
  // case starts with its own listeners alone.
  Messenger::ClearAllDelegate();
}

template <int N>
void BM_SigcSignal(benchmark::State& state) {
  auto targets = MakeTargets(state.range(0));
  // All four signals exist for every N, but only the one matching N gets slots.
  sigc::signal<void()> none;
  sigc::signal<void(int)> one;
  sigc::signal<void(int, Target*)> two;
  sigc::signal<void(int, CatOrDog, Target*)> three;
  for (auto& t : targets) {
    if constexpr (N == 0) none.connect(sigc::mem_fun(*t, &Target::OnNone));
    if constexpr (N == 1) one.connect(sigc::mem_fun(*t, &Target::OnOne));
    if constexpr (N == 2) two.connect(sigc::mem_fun(*t, &Target::OnTwo));
    if constexpr (N == 3) three.connect(sigc::mem_fun(*t, &Target::OnThree));
  }
  Target* payload = targets.front().get();
  int i = 0;
  const std::size_t before = g_allocations;
  for (auto _ : state) {
    ++i;
    if constexpr (N == 0) none.emit();
    if constexpr (N == 1) one.emit(i);
    if constexpr (N == 2) two.emit(i, payload);
    if constexpr (N == 3) three.emit(i, CatOrDog::Dog, payload);
  }
  // No broadcast precedes the loop here, so calls must equal the iterations exactly; allocations
  // are reported but not required to be 0.
  Finish(state, targets, g_allocations - before, static_cast<std::int64_t>(state.iterations()), false);
}

// Registers both cases for one N with equal listener counts, so their results appear next to each
// other.
#define SIDE_BY_SIDE(N)                                           \
  BENCHMARK_TEMPLATE(BM_Messenger, N)->Arg(1)->Arg(10)->Arg(100); \
  BENCHMARK_TEMPLATE(BM_SigcSignal, N)->Arg(1)->Arg(10)->Arg(100);

SIDE_BY_SIDE(0)
SIDE_BY_SIDE(1)
SIDE_BY_SIDE(2)
SIDE_BY_SIDE(3)

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
