// One frame of a painting level: a brush sweeps a 4 x 3 wall of 512 x 512 texels and paints one
// stroke from where it was the frame before (its overlap query, the contact mapped through the
// wall's triangles, the texels under the stroke and the change counter they update), then the
// level reads the combined ratio. Before and after timing it checks that it times painting: each frame
// changes texels, and the counter always equals a full scan of the texture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchCheck.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/paint/PaintBrush.h"
#include "engine/paint/PaintChangeCounter.h"
#include "engine/paint/PaintableSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsComponents.h"

using namespace engine;

namespace {

struct Wall {
  PaintableSurface* surface = nullptr;
  Ref<PaintChangeCounter> counter;
  PaintBrush* brush = nullptr;
};

Wall Build(int texels, float brushRadius) {
  Wall w;
  GameObject* wall = GameObject::Create("Wall");
  wall->SetActive(false);
  wall->transform()->SetLocalScale({4, 3, 1});
  wall->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Quad);
  wall->AddComponent<BoxCollider>()->SetSize({1, 1, 0.02f});
  w.surface = wall->AddComponent<PaintableSurface>();
  w.surface->width = w.surface->height = texels;
  auto* counter = wall->AddComponent<PaintChangeCounter>();
  counter->referenceColor = Color::white();
  counter->tolerance = 0.1f;
  w.counter = counter;
  wall->SetActive(true);
  GameObject* roller = GameObject::Create("Roller");
  w.brush = roller->AddComponent<PaintBrush>();
  w.brush->radius = brushRadius;
  w.brush->color = Color{0.3f, 0.7f, 0.9f, 1};
  w.brush->hardness = 0.7f;
  return w;
}

// The roller's path: rows across the wall 3 cm a frame, each row 10 cm above the one before
// (then from the bottom again), each in the other of two colours, so the brush keeps covering
// paint of the other colour as well as bare wall.
Vector3 RollerAt(long frame, float gap) {
  const float s = 0.03f * static_cast<float>(frame);
  const float across = std::fmod(s, 7.0f);
  const float x = across < 3.5f ? -1.75f + across : 5.25f - across;
  const float y = -1.3f + std::fmod(0.1f * std::floor(s / 3.5f), 2.6f);
  return {x, y, -gap};
}

Color RollerColor(long frame) {
  const long row = static_cast<long>(std::floor(0.03f * static_cast<float>(frame) / 3.5f));
  return row % 2 ? Color{0.95f, 0.6f, 0.3f, 1} : Color{0.3f, 0.7f, 0.9f, 1};
}

bool CheckCount(benchmark::State& state, const Wall& w, const char* when) {
  ChangeCount full;
  full.reference = Rgba8::From(Color::white());
  full.tolerance = static_cast<int>(std::lround(0.1f * 255));
  return bench::Check(state, w.counter->changed() == w.surface->canvas().CountChanged(full),
                      std::string("the counter is not the full count (") + when + ")");
}

void BM_PaintStrokeAndRatio(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  RegisterPhysicsComponents();
  LayerTable::UseDefaults();
  SceneManager::Shutdown();
  Time::Reset();
  const int texels = static_cast<int>(state.range(0));
  Wall w = Build(texels, static_cast<float>(state.range(1)) / 100.0f);
  const float gap = static_cast<float>(state.range(2)) / 100.0f;
  std::vector<Ref<PaintChangeCounter>> counters{w.counter};
  long frame = 0;
  int paintedFrames = 0;
  for (; frame < 20; ++frame) {
    w.brush->transform()->SetPosition(RollerAt(frame, gap));
    w.brush->color = RollerColor(frame);
    paintedFrames += w.brush->Paint() > 0;
  }
  if (!bench::Check(state, paintedFrames == 20, "the roller does not paint the wall") ||
      !CheckCount(state, w, "before timing")) {
    SceneManager::Shutdown();
    return;
  }
  float ratio = 0;
  long changed = 0;
  for (auto _ : state) {
    w.brush->transform()->SetPosition(RollerAt(frame, gap));
    w.brush->color = RollerColor(frame++);
    changed += w.brush->Paint();
    ratio = PaintChangeCounter::GetRatio(counters);
    benchmark::DoNotOptimize(ratio);
  }
  if (bench::Check(state, changed > 0 && ratio > 0, "nothing painted while timing") &&
      CheckCount(state, w, "after timing")) {
    state.counters["ratio"] = ratio;
    state.counters["texels_changed_per_frame"] =
        benchmark::Counter(static_cast<double>(changed) / static_cast<double>(state.iterations()));
  }
  SceneManager::Shutdown();
}
// Args: texels on a side; the brush's radius and its centre's distance from the wall, in cm. A
// head's brush is 75 cm and the head keeps its centre 45 cm off the surface: it paints a circle
// of 62 cm (a tenth of this wall). The smaller brushes paint circles of 28 and 40 cm.
BENCHMARK(BM_PaintStrokeAndRatio)
    ->ArgNames({"texels", "radius_cm", "gap_cm"})
    ->Args({512, 75, 45})
    ->Args({256, 75, 45})
    ->Args({512, 60, 45})
    ->Args({512, 30, 10})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
