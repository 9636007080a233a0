/*
 * Checks how RopeRenderer turns the _Curve, _Size and _Range floats of its material into a bulge
 * along the rope, and how that bulge scales the tube. The first test goes through the material,
 * the second builds a Bulge directly, and the third reads rope, renderer and material from scene
 * JSON.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/io/SceneFile.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"
#include "engine/rope/RopeRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RopeRendererTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterRopeComponents();
  }
};

TEST_F(RopeRendererTest, BulgePropertiesAreClampedAndBadValuesMeanNoBulge) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second row shows the limits: curve -1 becomes 0, size 5 becomes 2 and range 3 becomes 1.
  // Infinity is not clamped to 1 but gives range 0, which hides the bulge just as a zero size
  // does.
  struct Case {
    float curve, size, range;
    float wantCurve, wantSize, wantRange;
    bool visible;
  } cases[] = {
      {0.3f, 1.5f, 0.2f, 0.3f, 1.5f, 0.2f, true}, {-1, 5, 3, 0, 2, 1, true},
      {0.5f, -1, 0.2f, 0.5f, 0, 0.2f, false},     {0.5f, 1, 0, 0.5f, 1, 0, false},
      {nan, nan, 0.2f, 0, 0, 0.2f, false},        {0.5f, 1, INFINITY, 0.5f, 1, 0, false},
  };
  auto* r = GameObject::Create("Rope")->AddComponent<RopeRenderer>();
  EXPECT_FALSE(r->bulge().visible()) << "no material, no bulge";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.curve << " " << c.size << " " << c.range);
    auto m = r->material();
    m->SetFloat("_Curve", c.curve);
    m->SetFloat("_Size", c.size);
    m->SetFloat("_Range", c.range);
    const RopeRenderer::Bulge b = r->bulge();
    EXPECT_FLOAT_EQ(b.position, c.wantCurve);
    EXPECT_FLOAT_EQ(b.size, c.wantSize);
    EXPECT_FLOAT_EQ(b.range, c.wantRange);
    EXPECT_EQ(b.visible(), c.visible);
  }
}

TEST_F(RopeRendererTest, BulgeIsWidestAtItsMiddleAndEndsSmoothlyAtItsRange) {
  const RopeRenderer::Bulge b{0.4f, 1.5f, 0.2f};
  // The middle scale is 1 + size, here 2.5. At 0.11 to either side the scale is back to 1, so a
  // range of 0.2 spans the whole bulge, not each half.
  EXPECT_NEAR(b.ScaleAt(0.4f), 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(b.ScaleAt(0.29f), 1.0f);
  EXPECT_FLOAT_EQ(b.ScaleAt(0.51f), 1.0f);
  EXPECT_FLOAT_EQ(b.ScaleAt(0.9f), 1.0f);
  // Symmetric about the middle, falling from it, and never below the tube.
  float last = b.ScaleAt(0.4f);
  // Runs past the bulge's end, so the flat part is compared too; the 1e-6 slack allows for
  // rounding.
  for (float d = 0.005f; d < 0.12f; d += 0.005f) {
    EXPECT_NEAR(b.ScaleAt(0.4f + d), b.ScaleAt(0.4f - d), 1e-4f);
    EXPECT_LE(b.ScaleAt(0.4f + d), last + 1e-6f);
    EXPECT_GE(b.ScaleAt(0.4f + d), 1.0f);
    last = b.ScaleAt(0.4f + d);
  }
}

TEST_F(RopeRendererTest, ReadFromASceneWithItsMaterial) {
  SceneFile::Read(*SceneManager::GetActiveScene(), Json::parse(R"({"objects": [
      {"name": "Rope", "components": [{"type": "Rope", "restLength": 2},
        {"type": "RopeRenderer", "materials": [{"color": "#ff0000", "floats": {"_Range": 0.25}}]}]}]})"),
                  "rope.scene.json");
  GameObject* go = GameObject::Find("Rope");
  ASSERT_NE(go, nullptr);
  auto* r = go->GetComponent<RopeRenderer>();
  ASSERT_NE(r, nullptr);
  // The JSON holds no reference to the rope: the renderer finds the one on its own object.
  EXPECT_EQ(r->rope(), go->GetComponent<Rope>());
  ASSERT_TRUE(r->sharedMaterial());
  EXPECT_FLOAT_EQ(r->bulge().range, 0.25f);
}

}  // namespace
