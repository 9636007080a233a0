// Frame time of a level-sized scene at 540x960 through the offscreen driver (SDL_VIDEODRIVER is
// forced to offscreen). On Mesa's llvmpipe this is a software reference figure, not a goal. The
// first frame and the last timed one must have drawn the whole level, or the case fails.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "bench/BenchCheck.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Light.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/rope/RopeSolver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

std::shared_ptr<Material> Mat(Color c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return m;
}

void Shape(PrimitiveType type, Vector3 pos, Vector3 scale, Color c) {
  GameObject* go = GameObject::Create("Shape");
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetEulerAngles({pos.x * 7, pos.y * 11, 0});
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetPrimitive(type);
  r->SetSharedMaterial(Mat(c));
}

// About what a level holds: a room of props, two pets of a dozen parts each, the rope between
// them, a water spray, a balloon with a blend shape, a few see-through objects, the in-game panel
// with buttons and labels.
void BuildLevel() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 3, -12});
  cam->transform()->SetEulerAngles({10, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  Shape(PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, {0.5f, 0.8f, 0.45f});
  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                 PrimitiveType::Cylinder};
  for (int i = 0; i < 160; ++i) {
    const float x = static_cast<float>(i % 16) - 7.5f, z = static_cast<float>(i / 16) * 1.5f;
    Shape(kinds[i % 4], {x, 0.6f + static_cast<float>(i % 3) * 0.5f, z}, {0.6f, 0.6f, 0.6f},
          {0.3f + 0.07f * static_cast<float>(i % 10), 0.5f, 0.9f - 0.05f * static_cast<float>(i % 12)});
  }
  for (int i = 0; i < 8; ++i)
    Shape(PrimitiveType::Quad, {static_cast<float>(i) - 4, 2, -2}, {0.8f, 0.8f, 1}, {1, 1, 1, 0.4f});

  MeshData sphere = PrimitiveMeshes::Build(PrimitiveType::Sphere);
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = sphere.positions;
  mesh->subMeshes = {std::vector<int>(sphere.indices.begin(), sphere.indices.end())};
  BlendShape fill{"Fill", {}};
  for (const Vector3& v : sphere.positions) fill.deltaVertices.push_back(v);
  mesh->blendShapes = {fill};
  GameObject* balloon = GameObject::Create("Balloon");
  balloon->transform()->SetPosition({2, 3, 0});
  auto* skin = balloon->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = mesh;
  skin->SetSharedMaterial(Mat({1, 0.4f, 0.5f}));
  skin->SetBlendShapeWeight(0, 60);

  GameObject* pets = GameObject::Create("catNdog");
  pets->AddComponent<RopeSolver>();
  auto* rope = GameObject::Create("Rope", pets->transform())->AddComponent<Rope>();
  rope->startOffset = {-1.5f, 1.5f, -1};
  rope->endOffset = {1.5f, 1.5f, -1};
  rope->restLength = 4;
  rope->particleRadius = 0.07f;
  rope->gameObject()->AddComponent<RopeRenderer>()->SetSharedMaterial(Mat({0.9f, 0.2f, 0.2f}));
  rope->ResetParticles();

  GameObject* sprinkler = GameObject::Create("Spray");
  sprinkler->transform()->SetPosition({-3, 0.2f, -1});
  sprinkler->transform()->SetEulerAngles({-65, 90, 0});
  auto* spray = sprinkler->AddComponent<ParticleSystem>();
  spray->startLifetime = 0.75f;
  spray->startSpeed = 3.6f;
  spray->startSize = 0.1f;
  spray->startColor = {0.3f, 0.75f, 0.97f, 0.8f};
  spray->gravityModifier = 1;
  spray->rateOverTime = 300;
  spray->coneAngle = 7;
  spray->randomSeed = 3;

  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  for (int i = 0; i < 12; ++i) {
    GameObject* go = GameObject::Create("Button", canvas->transform());
    auto* rt = RectTransform::Ensure(go);
    rt->sizeDelta = {120, 120};
    rt->SetAnchoredPosition({-400.0f + 75.0f * static_cast<float>(i), 850});
    go->AddComponent<Image>()->color = {1, 0.8f, 0.2f};
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* go = GameObject::Create("Label", canvas->transform());
    auto* rt = RectTransform::Ensure(go);
    rt->sizeDelta = {800, 100};
    rt->SetAnchoredPosition({0, 600.0f - 120.0f * static_cast<float>(i)});
    auto* t = go->AddComponent<Text>();
    t->text = "Level 12 - bite the lamp!";
    t->fontSize = 60;
    t->alignment = TextAnchor::MiddleCenter;
  }
}

// The frame just drawn showed what BuildLevel made: the floor, 160 props and 8 panes, the spray,
// the panel's 12 buttons and 4 labels.
bool CheckFrame(benchmark::State& state, const RenderStats& stats, const char* when) {
  const std::string at = std::string(" (") + when + ")";
  return bench::Check(state, stats.cameras >= 1, "no camera drew" + at) &&
         bench::Check(state, stats.meshesDrawn >= 169,
                      "only " + std::to_string(stats.meshesDrawn) + " meshes were drawn" + at) &&
         bench::Check(state, stats.particlesDrawn > 100,
                      "only " + std::to_string(stats.particlesDrawn) + " particles were drawn" + at) &&
         bench::Check(state, stats.uiGraphics >= 16,
                      "only " + std::to_string(stats.uiGraphics) + " UI graphics were drawn" + at);
}

void BM_RenderLevelFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  GameWindow window;
  WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  SceneRenderer renderer;
  if (!window.Open(o, error) || !renderer.Init(error)) {
    bench::Check(state, false, "no window to draw in: " + error);
    return;
  }
  Screen::width = 1080;
  Screen::height = 1920;
  BuildLevel();
  // A second of play: the rope hangs and the spray is full.
  for (int i = 0; i < 60; ++i) PlayerLoop::RunFrame(1.0f / 60.0f);
  int w = 0, h = 0;
  window.GetDrawableSize(w, h);
  renderer.Render(w, h);  // first frame uploads the atlas and the meshes
  glFinish();
  if (CheckFrame(state, renderer.stats(), "first frame")) {
    for (auto _ : state) {
      renderer.Render(w, h);
      glFinish();  // count the rasterising, not just the queuing
    }
    CheckFrame(state, renderer.stats(), "last timed frame");
  }
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["meshes"] = renderer.stats().meshesDrawn;
  state.counters["particles"] = renderer.stats().particlesDrawn;
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " + window.glDescription());
  renderer.Shutdown();
  SceneManager::Shutdown();
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
