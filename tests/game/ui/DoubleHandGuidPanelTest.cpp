// The two-hand guide: shown through its panel call, it holds play for 2 s while both hands bob
// over the stick homes, then closes itself; a win or a fail in those 2 s stands.
#include "game/ui/DoubleHandGuidPanel.h"

#include "engine/ui/Image.h"
#include "tests/game/ui/OverlayPanelTest.h"
#include "tests/game/ui/RecordingPanel.h"

namespace overlay_test {
namespace {

class DoubleHandGuidPanelTest : public OverlayPanelTest {
 protected:
  // Play running on level 1, then the guide as the ball pushes it.
  DoubleHandGuidPanel* ShowGuide() {
    if (!guideShownOnce_) {
      Open();
      StartPlay();
      guideShownOnce_ = true;
    }
    EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
    return Push<DoubleHandGuidPanel>("DoubleHandGuidPanel");
  }
  static engine::Vector3 At(const engine::Image* hand) { return hand->transform()->position(); }

  bool guideShownOnce_ = false;
};

TEST_F(DoubleHandGuidPanelTest, BobsOverTheStickHomesForTwoSecondsThenGivesPlayBack) {
  for (int showing = 1; showing <= 2; ++showing) {  // a replay of its level shows it again
    SCOPED_TRACE("showing " + std::to_string(showing));
    DoubleHandGuidPanel* guide = ShowGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(Stack(), (Strings{"GamePlayPanel", "DoubleHandGuidPanel"}));
    EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);
    EXPECT_EQ(At(guide->RightHandImage.get()).x, 810.0f);
    EXPECT_EQ(At(guide->LeftHandImage.get()).x, 270.0f);
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 110; ++frame) {  // to 1.85 s
      RunFrames(1);
      const float y = At(guide->LeftHandImage.get()).y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
      EXPECT_EQ(At(guide->RightHandImage.get()).y, y) << "the hands bob together";
    }
    EXPECT_GE(lowest, 480.0f) << "from the home up";
    EXPECT_LE(highest, 630.0f);
    EXPECT_GT(highest - lowest, 120.0f) << "the hands bob";
    EXPECT_TRUE(Shown(guide));
    EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);

    RunFrames(12);  // past 2 s
    EXPECT_EQ(Stack(), Strings{"GamePlayPanel"});
    EXPECT_FALSE(Shown(guide));
    EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
    EXPECT_FALSE(engine::Tween::IsTweening(guide->LeftHandImage->transform())) << "the hands stop";
  }
}

// Ending the level while the guide is up: the lose panel comes at once, the win panel 1.5 s later
// (level 1 has no interstitial), popping whatever is on top then. Play stays over either way, and
// the guide's own countdown closes nothing but the guide.
struct EndCase {
  const char* name;
  bool win;
  int framesIntoGuide;
  Strings stack;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class GuideAtTheEnd : public DoubleHandGuidPanelTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GuideAtTheEnd, LeavesTheEndedLevelAndTheEndPanelAlone) {
  const EndCase& c = GetParam();
  ASSERT_NE(ShowGuide(), nullptr);
  RunFrames(c.framesIntoGuide);
  RecordingPanel::Hooks().clear();
  if (c.win)
    GameControl::Instance()->GameWin();
  else
    GameControl::Instance()->GameFail();
  RunFrames(150);  // past the guide's 2 s and the win panel's 1.5 s
  EXPECT_EQ(Stack(), c.stack);
  EXPECT_EQ(RecordingPanel::Hooks(), Strings{c.stack.back() + ".OnEnter"});
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame);
}

INSTANTIATE_TEST_SUITE_P(
    End, GuideAtTheEnd,
    ::testing::Values(EndCase{"FailHalfway", false, 30, {"GamePlayPanel", "GameLosePanel"}},
                      // The win panel replaces the guide before its 2 s are up.
                      EndCase{"WinEarly", true, 18, {"GamePlayPanel", "GameWinPanel"}},
                      // The guide closes itself first; then the in-game panel makes way.
                      EndCase{"WinLate", true, 60, {"GameWinPanel"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace overlay_test
