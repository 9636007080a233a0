// The lose panel from its real template, reached by failing the fixture level as the game does.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/GameLosePanel.h"
#include "tests/game/ui/WinLoseFixture.h"

using namespace winlose_test;

namespace {

class GameLosePanelTest : public WinLoseTest {
 protected:
  void SetUp() override {
    WinLoseTest::SetUp();
    Start("losepanel");
  }

  // Plays the loaded level and fails it, by the dog or not; the panel shows at once.
  GameLosePanel& Fail(bool byDog = false) {
    Tap();
    // The cause must be set before GameFail, since the panel picks its title from it on entry and
    // then clears it.
    GC().FailByDog = byDog;
    GC().GameFail();
    RunFrames(1);
    panel_ = FindPanel<GameLosePanel>("GameLosePanel");
    EXPECT_NE(panel_, nullptr) << "no lose panel";
    EXPECT_EQ(Top(), "GameLosePanel");
    return *panel_;
  }

  GameLosePanel* panel_ = nullptr;
};

}  // namespace

TEST_F(GameLosePanelTest, TwoFailsInARowTheFirstByTheDog) {
  Open(3);
  GameLosePanel& p = Fail(true);
  EXPECT_TRUE(Shown(p.DogLoseTitle.get()));
  EXPECT_FALSE(Shown(p.Title.get()));
  EXPECT_FALSE(GC().FailByDog) << "each entry consumes the cause";
  // Take drains the log, so the count after the second fail covers that fail alone.
  EXPECT_EQ(Of(Take(), "analytics", "level_failed").size(), 1u);
  p.ReplayButton->onClick.Invoke();
  UntilLevelStart();
  ASSERT_EQ(Top(), "GamePlayPanel");
  EXPECT_FALSE(Shown(&p));

  GameLosePanel& again = Fail();
  // The same panel object is shown again, so the second entry has to switch back the titles that
  // the first one changed.
  EXPECT_EQ(&again, &p);
  EXPECT_TRUE(Shown(p.Title.get()));
  EXPECT_FALSE(Shown(p.DogLoseTitle.get()));
  const auto failed = Of(Take(), "analytics", "level_failed");
  ASSERT_EQ(failed.size(), 1u) << "every fail is reported";
  EXPECT_EQ(failed[0]["params"]["level"], 3);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GameLosePanelTest, FailingLevelFiveAndSkippingReportsFiveThenSixAndLoadsSix) {
  Open(5);
  GameLosePanel& p = Fail();
  EXPECT_TRUE(Logged("游戏失败打点：5"));
  UntilRewardedReady();
  Take();
  p.SkipButton->onClick.Invoke();
  // The click arms this flag, and the reward broadcast acts on the panel only while it is set.
  ASSERT_TRUE(p.SkipRewardListen);
  const auto asked = Of(Take(), "analytics", "rewarded_show_request");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["params"]["placement"], "GameFail_Skip");
  UntilNoAdvert();
  const auto skipped = Of(Take(), "analytics", "level_skipped");
  ASSERT_EQ(skipped.size(), 1u);
  // The skip is reported with the level it leads to, 6, while the fail before it was reported as
  // 5.
  EXPECT_EQ(skipped[0]["params"]["level"], 6);
  EXPECT_EQ(skipped[0]["params"]["gameState"], "Game_Fail");
  UntilLevelStart();
  EXPECT_EQ(GC().CurLevel(), 6);
  EXPECT_EQ(Top(), "GamePlayPanel");
}

// Closing the video unpaid must disarm the panel. GetReward is a broadcast that any panel's video
// can cause, so a flag left set would turn another panel's reward into a skip from level 7 to 8.
TEST_F(GameLosePanelTest, SkipVideoClosedWithoutRewardDoesNotSkip) {
  Open(7);
  GameLosePanel& p = Fail();
  UntilRewardedReady();
  p.SkipButton->onClick.Invoke();
  ASSERT_TRUE(p.SkipRewardListen);
  CloseRewardedUnpaid();
  EXPECT_FALSE(p.SkipRewardListen);
  Messenger::Broadcast(StringMgr::GetReward);  // another panel's video
  RunFrames(5);
  EXPECT_EQ(GC().CurLevel(), 7);
  EXPECT_EQ(Top(), "GameLosePanel");
  EXPECT_FALSE(Logged("游戏跳关打点：8"));
}

TEST_F(GameLosePanelTest, ReplayAtOnceWithoutAnInterstitialAndAfterItClosesWithOne) {
  Open(3);
  GameLosePanel& p = Fail();
  Take();
  p.ReplayButton->onClick.Invoke();  // the interstitials' start-up gate is still shut
  EXPECT_TRUE(Logged("未达到插屏显示条件"));
  UntilLevelStart();
  EXPECT_EQ(Of(Take(), "bus", "LevelInit").size(), 1u);
  EXPECT_EQ(Top(), "GamePlayPanel");

  Fail();
  SDKManager* sdk = SDKManager::Instance();
  // Both timers have to be finished and an interstitial loaded before the click; otherwise the
  // replay goes ahead at once, as in the first half of the test.
  sdk->InterstitialStartTimer.SetFinish();
  sdk->interstitialTimer.SetFinish();
  UntilInterstitialReady();
  Take();
  p.ReplayButton->onClick.Invoke();
  ASSERT_TRUE(sdk::Mediation::Instance().showing());
  // Kept in a variable because Take empties the log and two different events are looked up in the
  // same batch.
  auto lines = Take();
  const auto restart = Of(lines, "analytics", "level_restart");
  ASSERT_EQ(restart.size(), 1u) << "the restart is reported before the advert";
  EXPECT_EQ(restart[0]["params"]["gameState"], "Game_Fail");
  EXPECT_EQ(Of(lines, "analytics", "interstitial_show_request")[0]["params"]["placement"], "GameFailReplay");
  RunFrames(5);
  // The advert is still up after these five frames, so a reload that did not wait for it would
  // already have announced its level.
  EXPECT_TRUE(Of(Take(), "bus", "LevelInit").empty()) << "the replay waits for the advert";
  EXPECT_EQ(Top(), "GameLosePanel");
  UntilNoAdvert();
  UntilLevelStart();
  EXPECT_EQ(Of(Take(), "bus", "LevelInit").size(), 1u);
  EXPECT_EQ(Top(), "GamePlayPanel");
}
