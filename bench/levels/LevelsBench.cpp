// Each level of the build list played headless by its win replay, as tethered-sim plays it: the
// whole game frame (physics, rope, every component, panels, the event log in memory). One
// benchmark per level, one iteration per frame of the replay; checks the level was won.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/AppHost.h"
#include "bench/BenchCheck.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/io/EventLog.h"

namespace fs = std::filesystem;

namespace {

// The levels of the build list that have a win replay, in list order.
std::vector<std::string> LevelsWithReplays() {
  std::vector<std::string> out;
  std::ifstream in(fs::path(TETHERED_ASSETS_DIR) / "Config/build.json");
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_object() || !list["scenes"].is_array()) return out;
  for (const auto& scene : list["scenes"])
    if (scene.is_string() && fs::exists(fs::path(LEVEL_REPLAYS_DIR) / (scene.get<std::string>() + ".win.json")))
      out.push_back(scene.get<std::string>());
  return out;
}

// As long as the replay harness plays it: the last step's time and 8 s for the level to end.
double ReplaySeconds(const fs::path& script) {
  std::ifstream in(script);
  const nlohmann::json steps = nlohmann::json::parse(in, nullptr, false);
  double last = 0;
  if (steps.is_array())
    for (const auto& s : steps)
      if (s.contains("at") && s["at"].is_number()) last = std::max(last, s["at"].get<double>());
  return last + 8.0;
}

void BM_LevelWinReplay(benchmark::State& state, const std::string& scene) {
  const fs::path script = fs::path(LEVEL_REPLAYS_DIR) / (scene + ".win.json");
  AppHost host;
  AppHost::Options options;
  options.scene = scene;
  options.script = script.string();
  options.dataDir = ":memory:";
  options.assets = TETHERED_ASSETS_DIR;
  options.seconds = ReplaySeconds(script);
  if (!bench::Check(state, host.Start(options), "the level did not start")) return;
  engine::EventLog::OpenMemory();  // to see the win; a file log would time the disk
  long frame = 0;
  bool won = false;
  for (auto _ : state) {
    engine::PlayerLoop::RunFrame(1.0f / 60.0f);
    ++frame;
    for (const std::string& line : engine::EventLog::TakeLines())
      won = won || line.find("\"name\":\"GameWin\"") != std::string::npos;
  }
  host.Finish();
  bench::Check(state, won, "the replay did not win the level");
  state.counters["frames"] = static_cast<double>(frame);
}

const bool kRegistered = [] {
  for (const std::string& scene : LevelsWithReplays()) {
    const double seconds = ReplaySeconds(fs::path(LEVEL_REPLAYS_DIR) / (scene + ".win.json"));
    benchmark::RegisterBenchmark(("BM_LevelWinReplay/" + scene).c_str(), BM_LevelWinReplay, scene)
        ->Iterations(static_cast<long>(seconds * 60))
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleEnabled(false);
  return bench::Main(argc, argv);
}
