// Input scripts: loading and playing a drag costs the same memory whatever the drag's length,
// because its moves are made one frame at a time as they come due.
#include <malloc.h>

#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

using namespace engine;

namespace {
std::size_t liveBytes = 0;  // bytes held through operator new, counted exactly
}  // namespace

// GCC takes free() on memory from a replaced operator new for a mismatch; here it is the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += malloc_usable_size(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) liveBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

// Loads a drag of range(0) seconds and plays its first minute; reports the heap the script holds.
void BM_DragScript(benchmark::State& state) {
  const std::string text = R"([{"at": 0, "drag": {"from": [0, 0], "to": [1000, 0], "seconds": )" +
                           std::to_string(state.range(0)) + "}}]";
  std::size_t held = 0;
  for (auto _ : state) {
    const nlohmann::json steps = nlohmann::json::parse(text);
    const std::size_t before = liveBytes;
    InputScript script;
    script.Load(steps, "drag.json");
    held = liveBytes - before;
    for (int frame = 1; frame <= 3600; ++frame) {
      script.Advance(frame / 60.0);
      Input::BeginFrame();
    }
    benchmark::DoNotOptimize(Input::touches().data());
    if (script.finished() != (state.range(0) <= 60))
      state.SkipWithError("the drag did not play as long as asked");
  }
  state.counters["script_bytes"] = static_cast<double>(held);
  // A script's memory grows with its steps, not with their length: a fixed bound catches a regression.
  if (held > 64 * 1024) state.SkipWithError("the script holds its drag expanded ahead");
}
BENCHMARK(BM_DragScript)->Arg(1)->Arg(60)->Arg(86400)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
