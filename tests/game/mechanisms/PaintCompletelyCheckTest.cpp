#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/paint/PaintChangeCounter.h"
#include "engine/paint/PaintableSurface.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/PaintCompletelyCheck.h"
#include "tests/game/mechanisms/SurfaceLevelTest.h"

using engine::GameObject;

namespace {

class PaintCompletelyCheckTest : public mechanisms_test::SurfaceLevelTest {
 protected:
  // Paints the first `texels` texels of the surface (row by row) red.
  static void PaintTexels(engine::PaintableSurface* s, int texels) {
    const int w = s->canvas().width();
    for (int row = 0; texels > 0; ++row, texels -= w) {
      const float y = static_cast<float>(row) + 0.5f;
      s->canvas().Stroke({0, y}, {static_cast<float>(std::min(texels, w)), y}, engine::TexelFrame{1, 0, 0, 1},
                         engine::BrushTip{0.5f, engine::Color::red(), 1});
    }
  }
  static engine::PaintableSurface* Wall() { return Obj("Wall")->GetComponent<engine::PaintableSurface>(); }
  static PaintCompletelyCheck* Check() { return Obj("Wall")->GetComponent<PaintCompletelyCheck>(); }
};

// Strictly more than the group's share wins: 0.85 for Default, 0.9 for the others; Inverse counts
// what is left. The wall has 200 texels.
TEST_F(PaintCompletelyCheckTest, WinsOnlyAboveTheGroupsShare) {
  struct Case {
    ABTestGroup group;
    bool inverse;
    int painted;
    bool wins;
  };
  for (Case c :
       {Case{ABTestGroup::Default, false, 170, false}, Case{ABTestGroup::Default, false, 171, true},
        Case{ABTestGroup::NoChange_30, false, 171, false}, Case{ABTestGroup::NoChange_30, false, 180, false},
        Case{ABTestGroup::NoChange_15, false, 181, true}, Case{ABTestGroup::NoChange_30, true, 20, false},
        Case{ABTestGroup::NoChange_30, true, 19, true}, Case{ABTestGroup::Default, true, 30, false}}) {
    const std::string what = "group " + std::to_string(static_cast<int>(c.group)) +
                             (c.inverse ? " inverse " : " ") + std::to_string(c.painted);
    Load("Paint", c.group);
    Check()->Inverse = c.inverse;
    EXPECT_FLOAT_EQ(Check()->WinRate(), c.group == ABTestGroup::Default ? 0.85f : 0.9f);
    PaintTexels(Wall(), c.painted);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Check()->ratio, c.inverse ? 1 - c.painted / 200.0f : c.painted / 200.0f) << what;
    EXPECT_EQ(Check()->PaintCompletely, c.wins) << what;
    EXPECT_NE(Obj("Wall")->GetComponent<engine::MeshRenderer>()->enabled(), c.wins) << what;
    EXPECT_EQ(Obj("Wall")->transform()->Find("Done")->gameObject()->activeSelf(), c.wins) << what;
    RunFrames(46);
    EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 0) << what << ": the goal waits 0.8 s";
    RunFrames(2);
    EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), c.wins ? 1 : 0) << what;
    // Done for good: painting on or wiping the wall changes nothing.
    if (c.wins) {
      Wall()->Clear();
      RunFrames(60);
      EXPECT_TRUE(Check()->PaintCompletely);
      EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 0) << what;
    }
  }
}

// The counters of the list are combined by texels: the wall's own joins one set in the level.
TEST_F(PaintCompletelyCheckTest, CombinesItsOwnCounterWithTheLevelsList) {
  Load("Paint", ABTestGroup::Default);
  auto* trim = Obj("Trim")->GetComponent<engine::PaintChangeCounter>();
  Check()->SelfChange.insert(Check()->SelfChange.begin(), trim);
  ASSERT_EQ(Check()->SelfChange.size(), 2u);
  EXPECT_EQ(Check()->SelfChange[1].get(), Obj("Wall")->GetComponent<engine::PaintChangeCounter>());
  PaintTexels(Wall(), 200);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Check()->ratio, 200.0f / 300.0f);
  EXPECT_FALSE(Check()->PaintCompletely);
  PaintTexels(Obj("Trim")->GetComponent<engine::PaintableSurface>(), 56);
  RunFrames(1);
  EXPECT_FLOAT_EQ(Check()->ratio, 256.0f / 300.0f);
  EXPECT_FLOAT_EQ(Check()->WinRate(), 0.85f);
  EXPECT_TRUE(Check()->PaintCompletely);
}

// The surface's alpha goes 0.8 -> 0.3 over a second and back, forever; the painted texture stays
// its main texture.
TEST_F(PaintCompletelyCheckTest, BlinksItsOwnMaterial) {
  Load("Paint", ABTestGroup::NoChange_30);
  engine::Material& m = *Check()->material;
  EXPECT_EQ(Obj("Wall")->GetComponent<engine::MeshRenderer>()->material().get(), &m);
  EXPECT_EQ(m.mainTexture, Wall()->canvas().texture());
  std::vector<float> alphas;
  for (int i = 0; i < 300; ++i) {
    alphas.push_back(m.color.a);
    RunFrames(1);
  }
  const auto [low, high] = std::minmax_element(alphas.begin(), alphas.end());
  EXPECT_NEAR(*low, 0.3f, 1e-3f);
  EXPECT_NEAR(*high, 0.8f, 1e-3f);
  // There and back in 2 s: the same alpha every 120 frames, the other end 60 frames on.
  for (std::size_t i = 0; i + 120 < alphas.size(); ++i) EXPECT_NEAR(alphas[i + 120], alphas[i], 1e-3f) << i;
  const std::size_t top = static_cast<std::size_t>(high - alphas.begin()) % 120;
  EXPECT_NEAR(alphas[top + 60], 0.3f, 1e-3f);
}

// Only the Default group sees the start hint, for 2 s.
TEST_F(PaintCompletelyCheckTest, ShowsTheStartHintToTheDefaultGroupOnly) {
  for (ABTestGroup group : {ABTestGroup::Default, ABTestGroup::NoChange_30}) {
    Load("Paint", group);
    Messenger::Broadcast(StringMgr::GameStart);
    std::vector<std::string> start = Bus();
    const bool hint = group == ABTestGroup::Default;
    EXPECT_EQ(Count(start, "HintBroadcast[\"Default\",null]"), hint ? 1 : 0)
        << ::testing::PrintToString(start);
    RunFrames(119);
    EXPECT_EQ(Count(Bus(), "HideHint[\"Default\"]"), 0);
    RunFrames(2);
    EXPECT_EQ(Count(Bus(), "HideHint[\"Default\"]"), hint ? 1 : 0);
  }
}

}  // namespace
