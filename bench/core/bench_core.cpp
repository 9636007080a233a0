// The engine core's hot paths: the per-frame dispatch and building a level-sized scene.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/SceneFile.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
 public:
  float angle = 0;
  float speed = 1;
  void Update() override { angle += speed; }
  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Spinner>& t) {
    t.Field("angle", &Spinner::angle).Field("speed", &Spinner::speed);
  }
};

// Start, Update and LateUpdate over N live components, per component.
void BM_FrameDispatch(benchmark::State& state) {
  SceneManager::Shutdown();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("s")->AddComponent<Spinner>();
  Lifecycle::RunStartAndUpdate();
  for (auto _ : state) {
    Lifecycle::RunStartAndUpdate();
    Lifecycle::RunLateUpdate();
  }
  state.SetItemsProcessed(state.iterations() * n);
  SceneManager::Shutdown();
}
BENCHMARK(BM_FrameDispatch)->Arg(1000);

Json LevelScene(int objects) {
  Json list = Json::array();
  for (int i = 0; i < objects; ++i) {
    Json o = {{"id", i + 1},
              {"name", "Prop " + std::to_string(i)},
              {"transform", {{"position", {i * 0.5, 1.0, 0.0}}, {"rotation", {0.0, i * 3.0, 0.0}}}},
              {"components", Json::array({{{"type", "Spinner"}, {"speed", i * 0.1}}})}};
    if (i % 5 == 0) o["children"] = Json::array({{{"id", 10000 + i}, {"name", "Child"}}});
    list.push_back(o);
  }
  return {{"objects", list}};
}

// Reading (not parsing) a 500-object scene into a fresh scene, then tearing it down.
void BM_LoadScene(benchmark::State& state) {
  SceneManager::Shutdown();
  ComponentRegistry::Register<Spinner>("Spinner");
  const Json scene = LevelScene(static_cast<int>(state.range(0)));
  const std::string text = scene.dump();
  for (auto _ : state) {
    Scene s("Bench", -1);
    {
      Lifecycle::Batch batch;
      SceneFile::Read(s, Json::parse(text), "bench.scene.json");
    }
    state.PauseTiming();
    s.DestroyAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Debug::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
