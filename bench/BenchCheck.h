#pragma once
// A benchmark that cannot fail hides regressions: each one checks that its scene is the one it
// claims to time, before and after timing, and a failed check marks the run as an error and makes
// the program exit non-zero.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace bench {

inline bool& AnyCheckFailed() {
  static bool failed = false;
  return failed;
}

// False (and the benchmark skipped with `what`) unless `ok`.
inline bool Check(benchmark::State& state, bool ok, const std::string& what) {
  if (ok) return true;
  if (!state.error_occurred()) state.SkipWithError(what.c_str());
  std::fprintf(stderr, "bench check failed: %s\n", what.c_str());
  AnyCheckFailed() = true;
  return false;
}

// The main of every benchmark program: runs what was asked, exits 1 if any check failed.
inline int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return AnyCheckFailed() ? 1 : 0;
}

}  // namespace bench
