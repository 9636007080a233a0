#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/paint/PaintBrush.h"
#include "engine/paint/PaintChangeCounter.h"
#include "engine/paint/PaintableSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PaintTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterPhysicsComponents();
    LayerTable::UseDefaults();
  }

  // A 1 x 1 quad facing -Z (uv (0, 0) at its lower left seen from -Z), with a thin box collider.
  static PaintableSurface* Wall(const char* name, Vector3 at, Vector3 scale, int texels,
                                Color start = Color::white()) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);  // wakes with its fields set
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Quad);
    go->AddComponent<BoxCollider>()->SetSize({1, 1, 0.02f});
    auto* s = go->AddComponent<PaintableSurface>();
    s->width = s->height = texels;
    s->initialColor = start;
    go->SetActive(true);
    return s;
  }

  static PaintChangeCounter* Counter(PaintableSurface* s, Color reference, float tolerance = 0) {
    GameObject* go = GameObject::Create(s->gameObject()->name() + " counter");
    go->SetActive(false);
    auto* c = go->AddComponent<PaintChangeCounter>();
    c->surface = s;
    c->referenceColor = reference;
    c->tolerance = tolerance;
    go->SetActive(true);
    return c;
  }

  static Rgba8 At(PaintableSurface* s, float u, float v) {
    const int x =
        std::min(s->canvas().width() - 1, static_cast<int>(u * static_cast<float>(s->canvas().width())));
    const int y =
        std::min(s->canvas().height() - 1, static_cast<int>(v * static_cast<float>(s->canvas().height())));
    return s->canvas().Texel(x, y);
  }
};

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

// Contacts map to uv through the triangles, whatever the object's pose; points off the mesh take
// the nearest point of its rim.
TEST_F(PaintTest, ContactsMapToUvThroughTheMeshTriangles) {
  PaintableSurface* wall = Wall("Wall", {1, 2, 3}, {4, 2, 1}, 64);
  wall->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // now facing -X, u running along -Z
  struct Case {
    Vector3 world;
    Vector2 uv;
    float distance;
  };
  for (Case c : {Case{{1, 2, 3}, {0.5f, 0.5f}, 0}, Case{{0.5f, 2.5f, 3 + 1}, {0.25f, 0.75f}, 0.5f},
                 Case{{1, 0, 1}, {1.0f, 0.0f}, 1},
                 Case{{2, 3.5f, 5.5f}, {0.0f, 1.0f}, std::sqrt(1 + 0.25f + 0.25f)}}) {
    SurfaceHit hit;
    ASSERT_TRUE(wall->MapPoint(c.world, hit));
    EXPECT_NEAR(hit.uv.x, c.uv.x, 1e-4f) << c.world.x << " " << c.world.y << " " << c.world.z;
    EXPECT_NEAR(hit.uv.y, c.uv.y, 1e-4f) << c.world.x << " " << c.world.y << " " << c.world.z;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
  }

  // A mesh asset with uvs of its own: one triangle, uv interpolated by barycentric weights.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  mesh->uv = {{0.2f, 0.1f}, {0.8f, 0.1f}, {0.2f, 0.9f}};
  mesh->subMeshes = {{0, 1, 2}};
  GameObject* go = GameObject::Create("Tri");
  go->AddComponent<MeshRenderer>()->SetMesh(mesh);
  auto* tri = go->AddComponent<PaintableSurface>();
  SurfaceHit hit;
  ASSERT_TRUE(tri->MapPoint({0.5f, 1.0f, -0.3f}, hit));
  EXPECT_NEAR(hit.uv.x, 0.2f + 0.6f * 0.25f, 1e-5f);
  EXPECT_NEAR(hit.uv.y, 0.1f + 0.8f * 0.5f, 1e-5f);
  EXPECT_NEAR(hit.distance, 0.3f, 1e-5f);
  // A mesh without uvs maps nothing.
  mesh->uv.clear();
  GameObject* bare = GameObject::Create("Bare");
  bare->AddComponent<MeshRenderer>()->SetMesh(mesh);
  EXPECT_FALSE(bare->AddComponent<PaintableSurface>()->MapPoint({0, 0, 0}, hit));
}

// Full colour out to hardness x radius, a linear fade to the rim, nothing beyond. The tip is the
// circle where the brush's sphere cuts the surface.
TEST_F(PaintTest, HardnessSetsWhereTheTipStartsToFade) {
  struct Case {
    float hardness;
    float at;  // distance from the centre on the wall, world units
    int red;   // expected green/blue channel after painting red on white (255 untouched)
  };
  // Radius 0.4 on a 1 x 1 wall of 200 texels: texel centres sit at odd multiples of 0.0025.
  for (Case c : {Case{1, 0.3975f, 0}, Case{1, 0.4025f, 255}, Case{0.5f, 0.1975f, 0}, Case{0.5f, 0.3025f, 128},
                 Case{0, 0.2025f, 128}, Case{0.5f, 0.4025f, 255}}) {
    PaintableSurface* wall = Wall("Wall", {0, 0, 0}, {1, 1, 1}, 200);
    BrushTip tip{0.4f, Color::red(), c.hardness};
    EXPECT_GT(wall->Paint({}, {0, 0, 0}, false, tip), 0);
    const Rgba8 t = At(wall, 0.5f + c.at, 0.5f);
    EXPECT_NEAR(t.g, c.red, 2) << "hardness " << c.hardness << " at " << c.at;
    EXPECT_EQ(t.r, 255);
    SceneManager::Shutdown();
  }
  // 0.3 in front of the wall, a brush of 0.5 paints a circle of 0.4.
  PaintableSurface* wall = Wall("Wall", {0, 0, 0}, {1, 1, 1}, 200);
  wall->Paint({}, {0, 0, -0.3f}, false, BrushTip{0.5f, Color::red(), 1});
  EXPECT_EQ(At(wall, 0.5f + 0.3975f, 0.5f), kRed);
  EXPECT_EQ(At(wall, 0.5f + 0.4025f, 0.5f), kWhite);
  EXPECT_EQ(wall->Paint({}, {0, 0, -0.5f}, false, BrushTip{0.5f, Color::red(), 1}), 0) << "out of reach";
}

// A brush paints the surfaces it reaches on its hit layers, once a frame, and draws a continuous
// stroke while it stays on one.
TEST_F(PaintTest, BrushPaintsOnlyItsHitLayersAndLeavesNoGaps) {
  PaintableSurface* wall = Wall("Wall", {0, 0, 0}, {4, 2, 1}, 128);
  wall->gameObject()->layer = 9;
  PaintChangeCounter* counter = Counter(wall, Color::white());
  GameObject* go = GameObject::Create("Brush");
  go->transform()->SetPosition({-1.5f, 0, -0.1f});
  auto* brush = go->AddComponent<PaintBrush>();
  brush->radius = 0.2f;
  brush->color = Color::blue();
  brush->hardness = 1;
  struct Case {
    int mask;
    bool paints;
  };
  for (Case c : {Case{0, false}, Case{1 << 8, false}, Case{~(1 << 9), false}, Case{1 << 9, true},
                 Case{Physics::AllLayers, true}}) {
    wall->Clear();
    brush->hitLayers = c.mask;
    RunFrames(1);
    EXPECT_EQ(counter->changed() > 0, c.paints) << "mask " << c.mask;
  }

  // Three big jumps along the wall, one a frame: the stroke joins them.
  wall->Clear();
  for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) {
    go->transform()->SetPosition({x, 0, -0.1f});
    RunFrames(1);
  }
  for (float u = 0.125f; u <= 0.875f; u += 0.01f) EXPECT_EQ(At(wall, u, 0.5f).r, 0) << "gap at u = " << u;
  EXPECT_EQ(At(wall, 0.5f, 0.9f), kWhite);
  // The window draws the painted texture: it is the renderer's own material's.
  EXPECT_EQ(wall->GetComponent<MeshRenderer>()->material()->mainTexture, wall->canvas().texture());

  // Lifted off and put down elsewhere: a new dab, no stroke across.
  wall->Clear();
  go->transform()->SetPosition({-1.5f, 0, -1});
  RunFrames(1);
  EXPECT_EQ(counter->changed(), 0);
  go->transform()->SetPosition({1.5f, 0, -0.1f});
  RunFrames(1);
  EXPECT_EQ(At(wall, 0.5f, 0.5f), kWhite);
  EXPECT_EQ(At(wall, 0.875f, 0.5f).r, 0);
}

// A surface starts from its material's texture, sampled to its own size, and Clear brings it back.
TEST_F(PaintTest, StartsFromTheMaterialsTextureAndClearsBackToIt) {
  auto checker = std::make_shared<Texture2D>();
  checker->width = checker->height = 2;
  checker->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GameObject* go = GameObject::Create("Tiles");
  go->SetActive(false);
  go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Quad);
  go->GetComponent<MeshRenderer>()->material()->mainTexture = checker;
  auto* s = go->AddComponent<PaintableSurface>();
  s->width = s->height = 4;
  go->SetActive(true);
  PaintChangeCounter* counter = Counter(s, Color::red());
  EXPECT_EQ(s->canvas().Texel(1, 1), kRed);
  EXPECT_EQ(s->canvas().Texel(2, 0), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(s->canvas().Texel(3, 3), kWhite);
  EXPECT_EQ(counter->changed(), 12) << "three quarters are not red";
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->material()->mainTexture, s->canvas().texture());
  const auto version = s->canvas().texture()->version;
  s->Paint({}, {0, 0, 0}, false, BrushTip{2, Color::red(), 1});
  EXPECT_EQ(counter->changed(), 0);
  EXPECT_GT(s->canvas().texture()->version, version) << "the window uploads it again";
  s->Clear();
  EXPECT_EQ(s->canvas().Texel(2, 0), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(counter->changed(), 12);
}

// After any strokes, each counter equals a full scan of the texture against its reference.
TEST_F(PaintTest, IncrementalCountsEqualAFullRescan) {
  PaintableSurface* wall = Wall("Wall", {0, 0, 0}, {3, 2, 1}, 96, Color{0.5f, 0.5f, 0.5f, 1});
  PaintChangeCounter* exact = Counter(wall, Color{0.5f, 0.5f, 0.5f, 1});
  PaintChangeCounter* loose = Counter(wall, Color{0.5f, 0.5f, 0.5f, 1}, 0.2f);
  PaintChangeCounter* towardsBlue = Counter(wall, Color::blue(), 0.1f);
  PaintChangeCounter* late = nullptr;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-1.8f, 1.8f), y(-1.2f, 1.2f), unit(0, 1);
  Vector3 last{0, 0, -0.05f};
  for (int i = 0; i < 80; ++i) {
    const Vector3 next{x(rng), y(rng), -0.3f * unit(rng)};
    const Color color =
        i % 3 ? Color::blue() : Color{unit(rng), unit(rng), unit(rng), 0.2f + 0.8f * unit(rng)};
    wall->Paint(last, next, i % 5 != 0, BrushTip{0.05f + 0.2f * unit(rng), color, unit(rng)});
    last = next;
    if (i == 40) late = Counter(wall, Color::blue());
    for (PaintChangeCounter* c : {exact, loose, towardsBlue, late}) {
      if (!c) continue;
      ChangeCount reference;
      reference.reference = Rgba8::From(c->referenceColor);
      reference.tolerance = static_cast<int>(std::lround(c->tolerance * 255));
      ASSERT_EQ(c->changed(), wall->canvas().CountChanged(reference)) << "stroke " << i;
    }
  }
  EXPECT_GT(exact->ratio(), 0.3f);
  EXPECT_LT(exact->ratio(), 1.0f);
  EXPECT_LE(loose->changed(), exact->changed());
  EXPECT_EQ(exact->total(), 96 * 96);
  wall->Clear();
  EXPECT_EQ(exact->changed(), 0);
  EXPECT_EQ(towardsBlue->changed(), 96 * 96);
}

// The combined ratio weighs each counter by its texels; missing counters add nothing.
TEST_F(PaintTest, CombinedRatioIsAllChangedTexelsOverAllTexels) {
  PaintableSurface* big = Wall("Big", {0, 0, 0}, {1, 1, 1}, 40);
  PaintableSurface* small = Wall("Small", {5, 0, 0}, {1, 1, 1}, 20);
  PaintChangeCounter* a = Counter(big, Color::white());
  PaintChangeCounter* b = Counter(small, Color::white());
  small->canvas().Stroke({0, 0}, {20, 0}, TexelFrame{1, 0, 0, 1}, BrushTip{20.5f, Color::red(), 1});
  ASSERT_EQ(b->changed(), 20 * 20);
  big->canvas().Stroke({0, 0}, {40, 0}, TexelFrame{1, 0, 0, 1}, BrushTip{10, Color::red(), 1});
  ASSERT_EQ(a->changed(), 40 * 10);
  EXPECT_FLOAT_EQ(PaintChangeCounter::GetRatio({a, b}), (400.0f + 400.0f) / (1600.0f + 400.0f));
  EXPECT_FLOAT_EQ(PaintChangeCounter::GetRatio({a}), 0.25f);
  Ref<PaintChangeCounter> gone = b;
  Object::Destroy(b->gameObject());
  RunFrames(1);
  EXPECT_FLOAT_EQ(PaintChangeCounter::GetRatio({a, gone}), 0.25f);
  EXPECT_EQ(PaintChangeCounter::GetRatio({}), 0.0f);
}

}  // namespace
