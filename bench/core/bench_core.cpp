// The engine core's hot paths: the per-frame dispatch, and loading a level-sized scene in its two
// halves (parsing the file's JSON text; building the scene from the parsed JSON). Each case checks
// that it did the work it times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/BenchCheck.h"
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
  std::int64_t updates = 0;
  void Update() override {
    angle += speed;
    ++updates;
  }
  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Spinner>& t) {
    t.Field("angle", &Spinner::angle).Field("speed", &Spinner::speed);
  }
};

// Start, Update and LateUpdate over N live components, per component.
void BM_FrameDispatch(benchmark::State& state) {
  SceneManager::Shutdown();
  const int n = static_cast<int>(state.range(0));
  std::vector<Spinner*> spinners;
  for (int i = 0; i < n; ++i) spinners.push_back(GameObject::Create("s")->AddComponent<Spinner>());
  Lifecycle::RunStartAndUpdate();
  for (auto _ : state) {
    Lifecycle::RunStartAndUpdate();
    Lifecycle::RunLateUpdate();
  }
  // Every component was updated once per frame, the first one included.
  const std::int64_t expected = static_cast<std::int64_t>(state.iterations()) + 1;
  for (Spinner* s : spinners)
    if (!bench::Check(state, s->updates == expected,
                      "a component was updated " + std::to_string(s->updates) + " times, not " +
                          std::to_string(expected)))
      break;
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

// A scene read from `j` holds every object with its fields.
bool CheckBuilt(benchmark::State& state, const Scene& s, int objects) {
  if (!bench::Check(state, s.rootCount() == objects,
                    std::to_string(s.rootCount()) + " of " + std::to_string(objects) + " objects were built"))
    return false;
  GameObject* last = s.GetRootGameObjects().back();
  auto* spinner = last->GetComponent<Spinner>();
  const float speed = static_cast<float>((objects - 1) * 0.1);
  return bench::Check(state, spinner && std::fabs(spinner->speed - speed) < 1e-4f,
                      "the last object's fields were not read");
}

// The file's text into JSON.
void BM_ParseSceneJson(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const Json scene = LevelScene(objects);
  const std::string text = scene.dump();
  std::size_t parsedObjects = 0;
  for (auto _ : state) {
    Json parsed = Json::parse(text);
    parsedObjects = parsed["objects"].size();
    benchmark::DoNotOptimize(parsed);
  }
  bench::Check(state, parsedObjects == static_cast<std::size_t>(objects),
               "the text did not parse to the scene");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSceneJson)->Arg(500)->Unit(benchmark::kMillisecond);

// Parsed JSON into a fresh scene (objects, fields, the held-back lifecycle), then torn down untimed.
void BM_BuildScene(benchmark::State& state) {
  SceneManager::Shutdown();
  ComponentRegistry::Register<Spinner>("Spinner");
  const int objects = static_cast<int>(state.range(0));
  const Json scene = LevelScene(objects);
  for (auto _ : state) {
    Scene s("Bench", -1);
    {
      Lifecycle::Batch batch;
      SceneFile::Read(s, scene, "bench.scene.json");
    }
    state.PauseTiming();
    bool ok = CheckBuilt(state, s, objects);
    s.DestroyAll();
    state.ResumeTiming();
    if (!ok) break;
  }
}
BENCHMARK(BM_BuildScene)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Debug::SetConsoleEnabled(false);
  return bench::Main(argc, argv);
}
