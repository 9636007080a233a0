// Renders small scenes offscreen and checks what a broken renderer would get wrong: where the sky
// and the ground are, an object's colour where the camera projects it, the culling mask, lights,
// blending, blend shapes, the rope tube and the particle sprites, and the UI (text inside its
// rectangle, canvas order, camera canvases).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "engine/camera/Camera.h"
#include "engine/fx/Light.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerTable.h"
#include "engine/render/GameWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/rope/RopeSolver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kW = 360, kH = 640;

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
bool IsWhite(Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

class ScreenshotTest : public testing_support::EngineTest {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // never a visible window, display or not
    window = new GameWindow();
    renderer = new SceneRenderer();
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    if (!window->Open(o, error) || !renderer->Init(error)) setupError = error;
  }
  static void TearDownTestSuite() {
    renderer->Shutdown();
    delete renderer;
    delete window;
  }
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(setupError.empty()) << "offscreen GL: " << setupError;
    Screen::width = kW;
    Screen::height = kH;
  }

  PixelImage Shoot() {
    int w = 0, h = 0;
    window->GetDrawableSize(w, h);
    renderer->Render(w, h);
    const Viewport& vp = renderer->viewport();
    return Screenshot::Capture(vp.x, vp.y, vp.width, vp.height);
  }
  // A screen point (origin bottom-left) in a picture (rows top-down).
  static Color At(const PixelImage& img, Vector3 screen) {
    return img.At(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
  }

  Camera* MakeCamera(CameraClearFlags clear = CameraClearFlags::Skybox) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 1, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = clear;
    cam->backgroundColor = Color::white();
    return cam;
  }
  static Light* MakeSun(float intensity = 1.0f) {
    GameObject* go = GameObject::Create("Directional Light");
    go->transform()->SetEulerAngles({50, -30, 0});
    auto* light = go->AddComponent<Light>();
    light->intensity = intensity;
    return light;
  }
  static MeshRenderer* MakeShape(const char* name, PrimitiveType type, Vector3 pos, Vector3 scale,
                                 Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetPrimitive(type);
    auto m = std::make_shared<Material>();
    m->color = color;
    r->SetSharedMaterial(m);
    return r;
  }
  // A spray that holds still: one burst of `count` particles at the object's position, or flying
  // off along +Z when `speed` is given.
  static ParticleSystem* MakeSpray(const char* name, Vector3 pos, float size, Color color, int count,
                                   float speed = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->coneRadius = 0;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startColor = color;
    ps->startLifetime = 100;
    ps->Emit(count);
    return ps;
  }
  static Canvas* MakeCanvas(const char* name, int order) {
    auto* c = GameObject::Create(name)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  template <class G>
  static G* MakeElement(const char* name, Canvas* canvas, Vector2 offset, Vector2 size) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    auto* rt = RectTransform::Ensure(go);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(offset);
    return go->AddComponent<G>();
  }

  static inline GameWindow* window = nullptr;
  static inline SceneRenderer* renderer = nullptr;
  static inline std::string setupError;
};

}  // namespace

TEST_F(ScreenshotTest, SkyAboveGroundBelowAndAnObjectWhereTheCameraProjectsIt) {
  Camera* cam = MakeCamera();
  MakeSun();
  MakeShape("Ground", PrimitiveType::Plane, {0, 0, 0}, {10, 1, 10}, {0.3f, 0.75f, 0.3f});
  MakeShape("Box", PrimitiveType::Cube, {1.5f, 1, 0}, {1, 1, 1}, {0.95f, 0.15f, 0.1f});
  PixelImage img = Shoot();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);

  // The camera looks level from 1 above the ground: sky in the top half, deeper blue upwards.
  const Color sky = img.At(kW / 2, 5), nearHorizon = img.At(kW / 2, kH / 2 - 30);
  EXPECT_GT(sky.b, 0.85f);
  EXPECT_GT(sky.b, sky.r + 0.2f);
  EXPECT_GT(nearHorizon.r, sky.r + 0.05f);
  EXPECT_GT(nearHorizon.b, 0.85f);
  const Color ground = img.At(kW / 2, kH - 5);
  EXPECT_GT(ground.g, ground.r + 0.25f);
  EXPECT_GT(ground.g, ground.b + 0.25f);

  const Vector3 p = cam->WorldToScreenPoint({1.5f, 1, 0});
  ASSERT_GT(p.x, kW / 2 + 10);  // the box is right of centre: a mirrored renderer fails here
  const Color box = At(img, p);
  EXPECT_GT(box.r, 0.6f);
  EXPECT_LT(box.g, 0.35f);
  // Left of centre at the same height there is only sky.
  const Color mirror = At(img, {kW - p.x, p.y, 0});
  EXPECT_GT(mirror.b, mirror.r);
}

TEST_F(ScreenshotTest, CullingMaskLeavesOutLayersTheCameraDoesNotSee) {
  Camera* cam = MakeCamera();
  MakeSun();
  MeshRenderer* box = MakeShape("Hidden", PrimitiveType::Cube, {0, 1, 0}, {2, 2, 2}, {1, 0.9f, 0.1f});
  box->gameObject()->layer = 8;
  const Vector3 p = cam->WorldToScreenPoint({0, 1, 0});
  cam->cullingMask = ~(1 << 8);
  Color hidden = At(Shoot(), p);
  EXPECT_GT(hidden.b, 0.8f) << "the sky shows where the culled box is";
  cam->cullingMask = -1;
  Color shown = At(Shoot(), p);
  EXPECT_GT(shown.r, 0.6f);
  EXPECT_LT(shown.b, 0.4f);
}

TEST_F(ScreenshotTest, LightIntensityBrightensWhatItShinesOn) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  Light* sun = MakeSun(0.0f);
  MakeShape("Box", PrimitiveType::Sphere, {0, 1, 0}, {3, 3, 3}, {0.6f, 0.6f, 0.6f});
  const Vector3 p = cam->WorldToScreenPoint({0, 1, 0});
  const float dark = Luma(At(Shoot(), p));
  sun->intensity = 1.5f;
  const float lit = Luma(At(Shoot(), p));
  EXPECT_GT(lit, dark + 0.1f);
  sun->SetEnabled(false);
  EXPECT_NEAR(Luma(At(Shoot(), p)), dark, 0.02f);
}

// "_Glossiness" adds a glint of the sun's colour where the surface mirrors it towards the eye; a
// material without it (every matte one) looks as it did.
TEST_F(ScreenshotTest, GlossinessPutsTheSunsGlintOnTheSurface) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  MeshRenderer* ball = MakeShape("Ball", PrimitiveType::Sphere, {0, 1, 0}, {3, 3, 3}, {0.8f, 0.15f, 0.2f});
  const Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
  const float radius = cam->WorldToScreenPoint({1.5f, 1, 0}).x - centre.x;
  // The brightest pixel inside the ball's outline.
  auto brightest = [&](const PixelImage& img) {
    float top = 0;
    for (float dy = -radius * 0.9f; dy <= radius * 0.9f; dy += 2)
      for (float dx = -radius * 0.9f; dx <= radius * 0.9f; dx += 2)
        if (dx * dx + dy * dy <= radius * radius * 0.81f)
          top = std::max(top, Luma(At(img, centre + Vector3{dx, dy, 0})));
    return top;
  };
  const float matte = brightest(Shoot());
  ball->sharedMaterial()->SetFloat("_Glossiness", 0.8f);
  EXPECT_GT(brightest(Shoot()), matte + 0.2f);
  ball->sharedMaterial()->SetFloat("_Glossiness", 0.0f);
  EXPECT_NEAR(brightest(Shoot()), matte, 0.01f);
}

TEST_F(ScreenshotTest, TransparentMaterialsBlendWithWhatIsBehind) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  MakeShape("Back", PrimitiveType::Cube, {0, 1, 2}, {3, 3, 1}, {1, 0, 0});
  MeshRenderer* glass = MakeShape("Glass", PrimitiveType::Quad, {0, 1, 0}, {2, 2, 1}, {0, 0, 1, 0.5f});
  const Vector3 p = cam->WorldToScreenPoint({0, 1, 0});
  Color mixed = At(Shoot(), p);
  EXPECT_GT(mixed.r, 0.25f);
  EXPECT_GT(mixed.b, 0.25f);
  glass->sharedMaterial()->color.a = 1.0f;
  Color opaque = At(Shoot(), p);
  EXPECT_LT(opaque.r, 0.1f);
}

TEST_F(ScreenshotTest, BlendShapeWeightInflatesTheBalloon) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  // A sphere whose one blend shape makes it three times as wide.
  MeshData sphere = PrimitiveMeshes::Build(PrimitiveType::Sphere);
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = sphere.positions;
  mesh->normals = sphere.normals;
  std::vector<int> tris(sphere.indices.begin(), sphere.indices.end());
  mesh->subMeshes = {tris};
  BlendShape fill{"Fill", {}};
  for (const Vector3& v : sphere.positions) fill.deltaVertices.push_back(v * 2.0f);
  mesh->blendShapes = {fill};
  GameObject* go = GameObject::Create("Balloon");
  go->transform()->SetPosition({0, 1, 0});
  auto* skin = go->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = mesh;
  auto m = std::make_shared<Material>();
  m->color = {0.9f, 0.2f, 0.8f};
  skin->SetSharedMaterial(m);

  const Vector3 rim =
      cam->WorldToScreenPoint({1.1f, 1, 0});  // outside the empty balloon, inside the full one
  const Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
  skin->SetBlendShapeWeight(0, 0);
  PixelImage empty = Shoot();
  EXPECT_GT(At(empty, rim).g, 0.9f) << "background beside the empty balloon";
  EXPECT_LT(At(empty, centre).g, 0.5f);
  skin->SetBlendShapeWeight(0, 100);
  PixelImage full = Shoot();
  EXPECT_LT(At(full, rim).g, 0.5f);
  EXPECT_GT(At(full, rim).r, 0.5f);
}

TEST_F(ScreenshotTest, RopeIsATubeThroughItsParticlesInItsMaterialColour) {
  RegisterRopeComponents();
  LayerTable::UseDefaults();
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  // Slack between two fixed points, so the chain sags well below the straight line.
  GameObject* root = GameObject::Create("catNdog");
  root->AddComponent<RopeSolver>();
  GameObject* ropeObject = GameObject::Create("Rope", root->transform());
  auto* rope = ropeObject->AddComponent<Rope>();
  rope->startOffset = {-2, 2, 0};
  rope->endOffset = {2, 2, 0};
  rope->restLength = 5;
  rope->particleCount = 25;
  rope->particleRadius = 0.12f;
  auto red = std::make_shared<Material>();
  red->color = {0.9f, 0.15f, 0.1f};
  ropeObject->AddComponent<RopeRenderer>()->SetSharedMaterial(red);
  rope->ResetParticles();
  RunFrames(90);

  const auto& p = rope->particlePositions();
  const Vector3 mid = p[p.size() / 2];
  ASSERT_LT(mid.y, 1.5f) << "the rope should hang";
  PixelImage img = Shoot();
  for (Vector3 at : {mid, (p[5] + p[6]) * 0.5f, (p[17] + p[18]) * 0.5f}) {
    const Color c = At(img, cam->WorldToScreenPoint(at));
    EXPECT_GT(c.r, 0.6f) << "rope colour at " << at.x << ", " << at.y;
    EXPECT_LT(c.g, 0.35f);
    EXPECT_LT(c.b, 0.35f);
  }
  // As thick as its radius, no more: background a few radii above and below, and where a rope
  // drawn between its ends would be.
  for (Vector3 off : {mid + Vector3{0, 0.4f, 0}, mid - Vector3{0, 0.4f, 0}, Vector3{0, 2, 0}})
    EXPECT_TRUE(IsWhite(At(img, cam->WorldToScreenPoint(off)))) << off.x << ", " << off.y;

  ropeObject->layer = 9;
  cam->cullingMask = ~(1 << 9);
  EXPECT_TRUE(IsWhite(At(Shoot(), cam->WorldToScreenPoint(mid)))) << "culled by its object's layer";
}

// Rows of rope colour (not background) in the picture column through `at`, within `reach` rows.
int Thickness(const PixelImage& img, Vector3 screen, int reach = 40) {
  const int x = static_cast<int>(screen.x), y = img.height - 1 - static_cast<int>(screen.y);
  int rows = 0;
  for (int dy = -reach; dy <= reach; ++dy)
    if (y + dy >= 0 && y + dy < img.height && !IsWhite(img.At(x, y + dy))) ++rows;
  return rows;
}

TEST_F(ScreenshotTest, RopeBulgeSwellsTheTubeWhereItsMaterialInstanceSaysAndNowhereElse) {
  RegisterRopeComponents();
  LayerTable::UseDefaults();
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  GameObject* root = GameObject::Create("catNdog");
  root->AddComponent<RopeSolver>()->gravity = {};  // taut and straight: length along it is x
  auto braid = std::make_shared<Material>();
  braid->color = {0.2f, 0.3f, 0.9f};
  braid->SetFloat("_Range", 0.15f);
  // Two ropes on one asset, drawn left to right from their first end.
  auto makeRope = [&](const char* name, float y) {
    GameObject* go = GameObject::Create(name, root->transform());
    auto* rope = go->AddComponent<Rope>();
    rope->startOffset = {-3, y, 0};
    rope->endOffset = {3, y, 0};
    rope->restLength = 6;
    rope->particleCount = 31;
    rope->particleRadius = 0.08f;
    rope->ResetParticles();
    auto* r = go->AddComponent<RopeRenderer>();
    r->SetSharedMaterial(braid);
    return r;
  };
  RopeRenderer* eating = makeRope("Eating", 2.2f);
  RopeRenderer* other = makeRope("Other", 0.0f);
  RunFrames(2);
  auto at = [&](float y, float along) { return cam->WorldToScreenPoint({-3 + 6 * along, y, 0}); };

  PixelImage plain = Shoot();
  const int thin = Thickness(plain, at(2.2f, 0.25f));
  ASSERT_GT(thin, 3) << "the rope is drawn";
  EXPECT_NEAR(Thickness(plain, at(2.2f, 0.75f)), thin, 1);

  const std::shared_ptr<Material> own = eating->material();
  own->SetFloat("_Curve", 0.25f);
  own->SetFloat("_Size", 1.5f);
  PixelImage eaten = Shoot();
  // 2.5 times as thick at the bulge's middle, as thin as before away from it and on the other rope.
  EXPECT_GE(Thickness(eaten, at(2.2f, 0.25f)), thin * 2);
  EXPECT_LE(Thickness(eaten, at(2.2f, 0.25f)), thin * 3);
  EXPECT_NEAR(Thickness(eaten, at(2.2f, 0.75f)), thin, 1) << "the bulge is at its _Curve, not mirrored";
  EXPECT_NEAR(Thickness(eaten, at(2.2f, 0.5f)), thin, 1) << "_Range keeps it short";
  EXPECT_NEAR(Thickness(eaten, at(0.0f, 0.25f)), thin, 1) << "the rope sharing the asset has no bulge";
  // Half way up its flank the bulge is already swelling.
  const int flank = Thickness(eaten, at(2.2f, 0.25f - 0.15f / 4));
  EXPECT_GT(flank, thin + 1);
  EXPECT_LT(flank, Thickness(eaten, at(2.2f, 0.25f)));
  const Color c = At(eaten, at(2.2f, 0.25f));
  EXPECT_GT(c.b, 0.5f) << "in the material's colour";
  EXPECT_LT(c.r, 0.4f);

  // The asset is untouched: no bulge written into it, and the other renderer still uses it.
  EXPECT_NE(eating->sharedMaterial(), braid);
  EXPECT_EQ(other->sharedMaterial(), braid);
  EXPECT_FALSE(braid->HasProperty("_Size"));
  EXPECT_FALSE(braid->HasProperty("_Curve"));

  // The bulge travels with _Curve.
  own->SetFloat("_Curve", 0.75f);
  PixelImage later = Shoot();
  EXPECT_GE(Thickness(later, at(2.2f, 0.75f)), thin * 2);
  EXPECT_NEAR(Thickness(later, at(2.2f, 0.25f)), thin, 1);
}

TEST_F(ScreenshotTest, SprayShowsItsColourAtEveryParticleAndNowhereElse) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  ParticleSystem* spray = MakeSpray("Spray", {-1, 0, 0}, 0.3f, {1, 0, 1}, 12, 2);
  spray->coneAngle = 35;
  spray->transform()->SetEulerAngles({-60, 0, 0});  // upwards and away from the camera
  RunFrames(30);
  ASSERT_EQ(spray->particleCount(), 12);
  PixelImage img = Shoot();
  for (const Particle& p : spray->particles()) {
    const Color c = At(img, cam->WorldToScreenPoint(p.position));
    EXPECT_GT(c.r, 0.85f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_GT(c.b, 0.85f);
  }
  // The mirror image of the spray (right of centre) is empty: nothing is drawn at the emitter's
  // transform or at a guess, only where the particles are.
  for (const Particle& p : spray->particles()) {
    const Vector3 s = cam->WorldToScreenPoint(p.position);
    EXPECT_TRUE(IsWhite(At(img, {kW - s.x, s.y, 0})));
  }

  spray->gameObject()->layer = 10;
  cam->cullingMask = ~(1 << 10);
  EXPECT_TRUE(IsWhite(At(Shoot(), cam->WorldToScreenPoint(spray->particles()[0].position))));
}

TEST_F(ScreenshotTest, SpraySpritesAreRoundSortedBackToFrontAndHiddenByNearerSolids) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  // The near drop is made first, so drawing in creation order would paint the far one over it.
  MakeSpray("Near", {0, 1, 0}, 2, {1, 0, 0}, 1);
  MakeSpray("Far", {0.6f, 1.6f, 3}, 5, {0, 0, 1}, 1);
  const Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
  PixelImage img = Shoot();
  const Color front = At(img, centre);
  EXPECT_GT(front.r, 0.9f);
  EXPECT_LT(front.b, 0.1f);
  // The corner of the near sprite's square is outside its round drop: the far one shows there.
  const Color corner = At(img, cam->WorldToScreenPoint({0.9f, 1.9f, 0}));
  EXPECT_LT(corner.r, 0.5f);
  EXPECT_GT(corner.b, 0.5f);
  // A renderer on the spray's object lends its material's colour.
  GameObject* tinted = GameObject::Find("Near");
  ASSERT_NE(tinted, nullptr);
  auto* lender = tinted->AddComponent<MeshRenderer>();
  auto green = std::make_shared<Material>();
  green->color = {0, 1, 0};
  lender->SetSharedMaterial(green);
  const Color tint = At(Shoot(), centre);
  EXPECT_LT(tint.r, 0.1f) << "red particle times green material is black";
  EXPECT_LT(tint.g, 0.1f);
  lender->SetEnabled(false);
  // A solid in front hides the drop: sprites are depth tested against opaque geometry.
  MakeShape("Wall", PrimitiveType::Cube, {0, 1, -2}, {0.5f, 0.5f, 0.5f}, {1, 0.9f, 0.1f});
  const Color hidden = At(Shoot(), centre);
  EXPECT_GT(hidden.g, 0.6f);
  EXPECT_LT(hidden.b, 0.3f);
}

TEST_F(ScreenshotTest, TextIsDrawnInsideItsRectangle) {
  MakeCamera(CameraClearFlags::SolidColor);  // white background
  Canvas* canvas = MakeCanvas("Canvas", 0);
  const Vector2 offset{0, 150}, size{300, 80};
  auto* text = MakeElement<Text>("Title", canvas, offset, size);
  text->text = "HELLO";
  text->fontSize = 48;
  text->color = Color::black();
  text->alignment = TextAnchor::MiddleCenter;
  PixelImage img = Shoot();

  // The rectangle in picture rows (top-down).
  const int x0 = static_cast<int>(kW / 2 + offset.x - size.x / 2),
            x1 = static_cast<int>(kW / 2 + offset.x + size.x / 2);
  const int yTop = static_cast<int>(kH - (kH / 2 + offset.y + size.y / 2)),
            yBottom = static_cast<int>(kH - (kH / 2 + offset.y - size.y / 2));
  int inside = 0, outside = 0, leftHalf = 0, rightHalf = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (Luma(img.At(x, y)) > 0.5f) continue;
      const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= yTop - 1 && y <= yBottom + 1;
      (in ? inside : outside)++;
      if (in) (x < kW / 2 ? leftHalf : rightHalf)++;
    }
  EXPECT_GT(inside, 300) << "the glyphs cover part of the rectangle";
  EXPECT_EQ(outside, 0);
  EXPECT_GT(leftHalf, inside / 4) << "centred text spreads across the middle";
  EXPECT_GT(rightHalf, inside / 4);

  text->SetEnabled(false);
  PixelImage blank = Shoot();
  EXPECT_GT(Luma(blank.At(kW / 2, yTop + (yBottom - yTop) / 2)), 0.9f);
}

// White glyphs on the white background: whatever is dark is the shadow, below and right of them.
TEST_F(ScreenshotTest, TextShadowIsTheGlyphsMovedByTheOffsetUnderTheText) {
  MakeCamera(CameraClearFlags::SolidColor);
  Canvas* canvas = MakeCanvas("Canvas", 0);
  auto* text = MakeElement<Text>("Caption", canvas, {0, 0}, {300, 80});
  text->text = "WIN";
  text->fontSize = 56;
  text->alignment = TextAnchor::MiddleCenter;
  auto dark = [&](int& minX, int& minY) {
    PixelImage img = Shoot();
    int n = 0;
    minX = kW, minY = kH;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (Luma(img.At(x, y)) < 0.5f) {
          ++n;
          minX = std::min(minX, x), minY = std::min(minY, y);
        }
    return n;
  };
  int x0, y0;
  EXPECT_EQ(dark(x0, y0), 0) << "no shadow unless it has a colour";
  text->color = Color::black();
  ASSERT_GT(dark(x0, y0), 200);
  text->color = Color::white();
  text->shadowColor = Color::black();
  text->shadowOffset = {10, -10};
  int sx, sy;
  EXPECT_GT(dark(sx, sy), 200);
  EXPECT_NEAR(sx - x0, 10, 2);  // picture rows run down, canvas y up
  EXPECT_NEAR(sy - y0, 10, 2);
}

TEST_F(ScreenshotTest, MaskClipsImagesAndTextToItsRectangle) {
  MakeCamera(CameraClearFlags::SolidColor);  // white background
  Canvas* canvas = MakeCanvas("Canvas", 0);
  auto* view = MakeElement<RectMask2D>("View", canvas, {0, 0}, {200, 100});  // x 80..280, y 270..370
  auto* red = GameObject::Create("Red", view->transform());
  RectTransform::Ensure(red)->sizeDelta = {300, 300};
  red->AddComponent<Image>()->color = Color::red();
  auto* label = GameObject::Create("Label", view->transform());
  RectTransform::Ensure(label)->sizeDelta = {340, 140};
  auto* text = label->AddComponent<Text>();
  text->text = "WWWWWW";
  text->fontSize = 90;
  text->color = Color::black();
  text->alignment = TextAnchor::MiddleCenter;
  PixelImage img = Shoot();
  auto at = [&](int x, int y) { return img.At(x, kH - 1 - y); };
  int outside = 0, black = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 79 && x <= 280 && y >= 269 && y <= 370;
      if (!IsWhite(at(x, y)) && !in) ++outside;
      if (in && Luma(at(x, y)) < 0.2f) ++black;
    }
  EXPECT_EQ(outside, 0) << "nothing is drawn outside the mask";
  EXPECT_GT(black, 500) << "the glyphs inside it are";
  EXPECT_GT(at(85, 275).r, 0.9f);
  EXPECT_LT(at(85, 275).g, 0.1f);
  // A picture cut in half shows its own half, not the whole squeezed: red, red, blue, blue from
  // the left, its right half outside a mask (x 130..230).
  auto tex = std::make_shared<Texture2D>();
  tex->width = 4;
  tex->height = 1;
  tex->pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  auto* half = MakeElement<RectMask2D>("Half", canvas, {0, -200}, {100, 100});
  auto* strip = GameObject::Create("Strip", half->transform());
  RectTransform::Ensure(strip)->sizeDelta = {200, 100};
  strip->GetComponent<RectTransform>()->SetAnchoredPosition({50, 0});
  strip->AddComponent<Image>()->sprite = Sprite::Create(tex, {0, 0, 4, 1});
  img = Shoot();
  EXPECT_GT(at(200, 120).r, 0.9f);
  EXPECT_LT(at(200, 120).b, 0.1f);
  EXPECT_TRUE(IsWhite(at(240, 120)));
  view->SetEnabled(false);
  EXPECT_GT(Shoot().At(30, kH / 2).r, 0.9f) << "a disabled mask clips nothing";
  EXPECT_LT(Shoot().At(30, kH / 2).g, 0.1f);
}

TEST_F(ScreenshotTest, CanvasSortingOrderDecidesWhichIsOnTop) {
  MakeCamera(CameraClearFlags::SolidColor);
  Canvas* a = MakeCanvas("A", 5);
  Canvas* b = MakeCanvas("B", 1);
  MakeElement<Image>("Red", a, {0, 0}, {200, 200})->color = Color::red();
  auto* green = MakeElement<Image>("Green", b, {40, 0}, {200, 200});
  green->color = Color::green();
  Color c = Shoot().At(kW / 2, kH / 2);
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  b->sortingOrder = 9;
  c = Shoot().At(kW / 2, kH / 2);
  EXPECT_GT(c.g, 0.9f);
  EXPECT_LT(c.r, 0.1f);
  // Within a canvas, later siblings are on top; a half-transparent one lets the other through.
  auto* over = MakeElement<Image>("Over", b, {0, 0}, {100, 100});
  over->color = {0, 0, 1, 0.5f};
  c = Shoot().At(kW / 2, kH / 2);
  EXPECT_NEAR(c.b, 0.5f, 0.06f);
  EXPECT_NEAR(c.g, 0.5f, 0.06f);
}

TEST_F(ScreenshotTest, CameraCanvasSitsInTheWorldBehindNearerObjects) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  MakeSun();
  Canvas* canvas = MakeCanvas("Backdrop", 0);
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 20;
  auto* panel = MakeElement<Image>("Panel", canvas, {0, 0}, {10000, 10000});
  panel->color = {0.1f, 0.2f, 0.9f};
  MakeShape("Near", PrimitiveType::Cube, {0, 1, 0}, {2, 2, 2}, {1, 0.9f, 0.1f});
  PixelImage img = Shoot();
  const Color box = At(img, cam->WorldToScreenPoint({0, 1, 0}));
  EXPECT_GT(box.r, 0.6f) << "the box is nearer than the canvas plane";
  const Color back = img.At(10, 10);
  EXPECT_GT(back.b, 0.8f);
  EXPECT_LT(back.r, 0.2f);
  // The same canvas as an overlay covers the box.
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  EXPECT_LT(At(Shoot(), cam->WorldToScreenPoint({0, 1, 0})).r, 0.2f);
}

TEST_F(ScreenshotTest, SprayNearerThanACameraCanvasShowsInFrontOfItAndAFartherOneBehind) {
  Camera* cam = MakeCamera(CameraClearFlags::SolidColor);
  Canvas* canvas = MakeCanvas("Panel", 0);
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5;
  auto* panel = MakeElement<Image>("Backdrop", canvas, {0, 0}, {10000, 10000});
  panel->color = {0.1f, 0.2f, 0.9f};
  // The camera looks along +Z from z = -10: the near spray is 3 units away, the far one 8.
  MakeSpray("Confetti", {-0.5f, 1, -7}, 0.4f, {1, 0, 0}, 1);
  MakeSpray("Behind", {0.8f, 1, -2}, 1.2f, {0, 1, 0}, 1);
  PixelImage img = Shoot();
  const Color near = At(img, cam->WorldToScreenPoint({-0.5f, 1, -7}));
  EXPECT_GT(near.r, 0.8f) << "the near spray is drawn over the panel";
  EXPECT_LT(near.b, 0.3f);
  const Color far = At(img, cam->WorldToScreenPoint({0.8f, 1, -2}));
  EXPECT_LT(far.g, 0.4f) << "the far spray is behind the panel";
  EXPECT_GT(far.b, 0.8f);
  // Without a camera canvas the order is as before: the overlay panel covers both.
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  EXPECT_GT(At(Shoot(), cam->WorldToScreenPoint({-0.5f, 1, -7})).b, 0.8f);
}

// A cat's head seen from the front, white on clear: a round face and two pointed ears.
std::shared_ptr<Sprite> CatSilhouette() {
  auto tex = std::make_shared<Texture2D>();
  const int n = 128;
  tex->width = tex->height = n;
  tex->pixels.assign(static_cast<std::size_t>(n * n * 4), 0);
  for (int y = 0; y < n; ++y)  // rows bottom-up
    for (int x = 0; x < n; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
      const bool face = (u - 0.5f) * (u - 0.5f) + (v - 0.42f) * (v - 0.42f) < 0.36f * 0.36f;
      // Ears: triangles from the top of the face up to a tip above each side.
      const float side = std::abs(u - 0.5f);
      const bool ear =
          v > 0.55f && v < 0.95f && side > 0.1f + (v - 0.55f) * 0.4f && side < 0.38f - (v - 0.55f) * 0.15f;
      if (!face && !ear) continue;
      std::uint8_t* px = &tex->pixels[static_cast<std::size_t>((y * n + x) * 4)];
      px[0] = px[1] = px[2] = px[3] = 255;
    }
  return Sprite::Create(tex, {0, 0, static_cast<float>(n), static_cast<float>(n)});
}

TEST_F(ScreenshotTest, RevealPropertyFillsAnImagesSilhouetteFromTheBottomUp) {
  MakeCamera(CameraClearFlags::SolidColor);  // white background
  Canvas* canvas = MakeCanvas("Canvas", 0);
  auto progress = std::make_shared<Material>();
  progress->shader = "UI/Default";
  const auto cat = CatSilhouette();
  auto makeSkin = [&](const char* name, float x) {
    auto* image = MakeElement<Image>(name, canvas, {x, 0}, {160, 160});
    image->sprite = cat;
    image->color = {0.95f, 0.55f, 0.15f};
    image->SetSharedMaterial(progress);
    return image;
  };
  Image* won = makeSkin("Won", -90);
  Image* other = makeSkin("Other", 90);
  // Picture points by share of the image's rectangle (origin bottom-left).
  auto at = [&](const Image* image, float u, float v) {
    const float left = kW / 2.0f + (image == won ? -90 : 90) - 80, bottom = kH / 2.0f - 80;
    return Vector3{left + 160 * u, bottom + 160 * v, 0};
  };
  auto isSkin = [](Color c) { return c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.3f; };
  auto isShade = [](Color c) { return Luma(c) < 0.3f; };

  won->material()->SetFloat("_Curve", 0.35f);
  PixelImage img = Shoot();
  EXPECT_TRUE(isSkin(At(img, at(won, 0.5f, 0.2f)))) << "the face below the line in its colour";
  EXPECT_TRUE(isShade(At(img, at(won, 0.5f, 0.5f)))) << "the face above the line in shade";
  EXPECT_TRUE(isShade(At(img, at(won, 0.25f, 0.8f)))) << "an ear in shade";
  // Only the silhouette is shaded: the clear parts of the sprite stay clear on either side.
  EXPECT_TRUE(IsWhite(At(img, at(won, 0.5f, 0.9f)))) << "between the ears";
  EXPECT_TRUE(IsWhite(At(img, at(won, 0.04f, 0.1f))));
  // The image sharing the asset is untouched, and so is the asset.
  EXPECT_TRUE(isSkin(At(img, at(other, 0.5f, 0.5f))));
  EXPECT_TRUE(isSkin(At(img, at(other, 0.25f, 0.8f))));
  EXPECT_FALSE(progress->HasProperty("_Curve"));
  EXPECT_EQ(other->sharedMaterial(), progress);
  EXPECT_TRUE(won->HasInstance());

  // The line follows the property: fully revealed at 1, all shade at 0, in the shade colour given.
  won->material()->SetFloat("_Curve", 1);
  img = Shoot();
  EXPECT_TRUE(isSkin(At(img, at(won, 0.25f, 0.8f))));
  won->material()->SetFloat("_Curve", 0);
  won->material()->SetColor("_ShadeColor", {0.1f, 0.2f, 0.8f, 1});
  img = Shoot();
  const Color blue = At(img, at(won, 0.5f, 0.2f));
  EXPECT_GT(blue.b, 0.7f);
  EXPECT_LT(blue.r, 0.2f);
}

TEST_F(ScreenshotTest, SavedPngReadsBackAndBadPathsAreErrors) {
  MakeCamera(CameraClearFlags::SolidColor)->backgroundColor = {1, 0.5f, 0};
  PixelImage img = Shoot();
  const std::string file = (std::filesystem::temp_directory_path() / "tethered_render_test.png").string();
  std::string error;
  ASSERT_TRUE(Screenshot::SavePng(img, file, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 2);
  EXPECT_EQ(px[2], 0);
  stbi_image_free(px);
  std::filesystem::remove(file);

  EXPECT_FALSE(Screenshot::SavePng(img, "/nonexistent-dir/shot.png", error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
  EXPECT_FALSE(Screenshot::SavePng(PixelImage{}, file, error));
}

TEST_F(ScreenshotTest, ScreenOfAnotherAspectIsLetterboxed) {
  MakeCamera(CameraClearFlags::SolidColor);
  Screen::width = 640;  // landscape logical screen in a portrait drawable
  Screen::height = 360;
  int w = 0, h = 0;
  window->GetDrawableSize(w, h);
  renderer->Render(w, h);
  const Viewport vp = renderer->viewport();
  EXPECT_EQ(vp.width, kW);
  EXPECT_NEAR(vp.height, kW * 360 / 640, 1);
  PixelImage whole = Screenshot::Capture(0, 0, w, h);
  EXPECT_LT(Luma(whole.At(kW / 2, 2)), 0.05f) << "bar above";
  EXPECT_GT(Luma(whole.At(kW / 2, kH / 2)), 0.95f) << "the screen in the middle";
}
