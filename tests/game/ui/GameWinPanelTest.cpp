// The win panel from its real template, reached by winning the fixture level as the game does.
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/skins/SkinManager.h"
#include "game/ui/GamePlayPanel.h"
#include "game/ui/GameWinPanel.h"
#include "tests/game/ui/WinLoseFixture.h"

using namespace winlose_test;

namespace {

// Tests call SecondTimer if they need a later win, then Open to load a level, then Win to reach
// the panel, and HoldPointer last, because it needs the panel that Win returns.
class GameWinPanelTest : public WinLoseTest {
 protected:
  void SetUp() override {
    WinLoseTest::SetUp();
    Start("winpanel");
  }

  // Plays the loaded level, collects `coins` in it and wins it; the panel shows 1.5 s later.
  GameWinPanel& Win(int coins = 0) {
    Tap();
    GC().GotCoinCount = coins;
    GC().GameWin();
    // At 60 frames a second the panel comes at frame 90, so about five frames of its life have
    // passed when Win returns. The waits in the tests below add to those five.
    RunFrames(95);
    panel_ = FindPanel<GameWinPanel>("GameWinPanel");
    EXPECT_NE(panel_, nullptr) << "no win panel";
    EXPECT_EQ(Top(), "GameWinPanel");
    return *panel_;
  }
  // The pointer held at `degrees` from upright (positive to the left), swinging no further.
  static void HoldPointer(GameWinPanel& p, float degrees) {
    // The speed goes to zero before the angle is set, so the one frame run here works out the
    // multiple for exactly that angle and not for one a step further on. Nothing here sets the
    // speed going again.
    p.speed = 0;
    p.Pointer->transform()->SetLocalEulerAngles({0, 0, degrees});
    RunFrames(1);
  }
  // Marks the first win's free claim as used, so the next win has Next and Replay and its claim
  // asks for a video.
  static void SecondTimer() { GameWinPanel::SetFirstCoinReward(false); }

  GameWinPanel* panel_ = nullptr;
};

}  // namespace

TEST(GameWinPanelMultiplier, ZonesFromUpright) {
  // Each limit belongs to the higher multiple: 10 still pays 5 while 10.01 pays 4, and the same
  // holds at 21 and 33. Past 33 it stays at 2, as far as 180.
  struct Case {
    float deviation;
    int multiplier;
  } cases[] = {{0, 5},  {10, 5},     {10.01f, 4}, {15, 4}, {21, 4}, {21.01f, 3},
               {33, 3}, {33.01f, 2}, {40, 2},     {45, 2}, {180, 2}};
  for (const Case& c : cases) EXPECT_EQ(GameWinPanel::Multiplier(c.deviation), c.multiplier) << c.deviation;
}

TEST_F(GameWinPanelTest, ThreeCoinsPayFiftyThreeAndThePointerMultipliesThem) {
  Open(4, 100);
  GameWinPanel& p = Win(3);
  EXPECT_EQ(p.rewardCount, 53);
  EXPECT_EQ(p.RewardMoneyText->text, "53");
  EXPECT_EQ(p.MoneyText->text, "100");
  // The base is 50 plus the coins collected, here 53. The side does not matter, so 15 and -15 both
  // show 53 x 4 = 212, and -33 shows 53 x 3 = 159 because the limit itself is still in the zone.
  struct Case {
    float degrees;
    const char* shown;
  } cases[] = {{15, "212"}, {-15, "212"}, {10, "265"}, {-33, "159"}, {40, "106"}, {-44, "106"}};
  for (const Case& c : cases) {
    HoldPointer(p, c.degrees);
    EXPECT_EQ(p.MoreRewardMoneyText->text, c.shown) << c.degrees;
  }
  // The first win's claim is free: the 212 at 15 degrees, then the next level.
  HoldPointer(p, 15);
  // Empties the event log, so the check for a video request further down sees only what the claim
  // and the level change wrote.
  Take();
  p.ClaimButton->onClick.Invoke();
  // 100 stored plus 212. No frame runs between the click and this check, so a free claim has to
  // pay inside the click itself.
  EXPECT_EQ(GameSetting::CoinCount(), 312);
  EXPECT_FALSE(GameWinPanel::FirstCoinReward());
  // The default of 1 tells a stored 0 from a missing key: if the claim had not saved the flag,
  // this would read 1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("FirstCoinReward", 1), 0);
  UntilLevelStart();
  EXPECT_EQ(GC().CurLevel(), 5);
  EXPECT_EQ(Top(), "GamePlayPanel");
  EXPECT_TRUE(Of(Take(), "analytics", "rewarded_show_request").empty()) << "no video for the first claim";
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GameWinPanelTest, AClaimBeforeThePointersFirstStepPaysTheMultipleItShows) {
  Open(4);
  Tap();
  GC().GotCoinCount = 3;
  // The panel is swapped in by hand instead of through Win, which would run some frames. This way
  // no update has moved the pointer or refreshed the text before the claim, and 53 x 5 = 265 has
  // to be right from the panel's entry.
  UIPanelManager::Instance().PopPanel();
  UIPanelManager::Instance().PushPanel("GameWinPanel");
  GameWinPanel* p = FindPanel<GameWinPanel>("GameWinPanel");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MoreRewardMoneyText->text, "265") << "the upright pointer shows x5 from the start";
  p->ClaimButton->onClick.Invoke();  // in the same frame
  EXPECT_EQ(GameSetting::CoinCount(), 265);
}

TEST_F(GameWinPanelTest, FirstWinOffersOnlyTheFreeClaimLaterWinsShowTheButtonsAfterThreeAndAHalfSeconds) {
  Open(1);
  GameWinPanel& p = Win();
  EXPECT_FALSE(Shown(p.RewardAdImage.get())) << "no video mark on the free claim";
  // Five seconds is well past the 3.5 s delay of the two buttons, so being hidden here means they
  // are not offered at all, not that they are late.
  RunFrames(300);
  EXPECT_FALSE(Shown(p.nextButton.get()));
  EXPECT_FALSE(Shown(p.replayButton.get()));
  p.ClaimButton->onClick.Invoke();
  UntilLevelStart();
  ASSERT_EQ(GC().CurLevel(), 2);

  GameWinPanel& again = Win();
  // Since the object is reused, whatever the first showing changed has to be set again on entry,
  // such as the video mark and the swinging pointer checked next.
  EXPECT_EQ(&again, &p) << "the same panel object comes back";
  EXPECT_TRUE(Shown(p.RewardAdImage.get()));
  EXPECT_TRUE(p.rollBool);
  // With the five frames from Win this makes 205 frames, just short of the 210 that 3.5 s takes;
  // the 15 after it lead to 220, just past it.
  RunFrames(200);  // about 3.4 s after the panel came
  EXPECT_FALSE(Shown(p.nextButton.get()));
  EXPECT_FALSE(Shown(p.replayButton.get()));
  RunFrames(15);  // about 3.65 s
  EXPECT_TRUE(Shown(p.nextButton.get()));
  EXPECT_TRUE(Shown(p.replayButton.get()));

  // Now a claim takes a video: the pointer freezes on its multiple and the reward pays it.
  UntilRewardedReady();
  HoldPointer(p, 15);
  const int coins = GameSetting::CoinCount();
  Take();
  p.ClaimButton->onClick.Invoke();
  EXPECT_TRUE(p.MoreRewardListen);
  EXPECT_FALSE(p.rollBool);
  const auto asked = Of(Take(), "analytics", "rewarded_show_request");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["params"]["placement"], "4_coinReward");
  UntilNoAdvert();
  // No coins were collected, so the base is 50 and the held 15 degrees pays 50 x 4 = 200.
  EXPECT_EQ(GameSetting::CoinCount(), coins + 200);
  UntilLevelStart();
  EXPECT_EQ(GC().CurLevel(), 3);
}

TEST_F(GameWinPanelTest, ClaimVideoClosedWithoutRewardPaysNothing) {
  SecondTimer();
  Open(5, 40);
  GameWinPanel& p = Win(1);
  UntilRewardedReady();
  // One coin makes the base 51 and upright pays x5, so a wrongly paid claim would add 255 and show
  // 295 instead of 40.
  HoldPointer(p, 0);
  p.ClaimButton->onClick.Invoke();
  ASSERT_TRUE(p.MoreRewardListen);
  CloseRewardedUnpaid();
  EXPECT_FALSE(p.MoreRewardListen);
  EXPECT_FALSE(p.rollBool) << "the pointer stays frozen";
  EXPECT_EQ(GameSetting::CoinCount(), 40);
  // Another panel's reward does not pay the claim.
  Messenger::Broadcast(StringMgr::GetReward);
  // The claim stopped listening when its video closed, so this broadcast must neither pay nor move
  // on to the next level, even some frames later.
  RunFrames(5);
  EXPECT_EQ(GameSetting::CoinCount(), 40);
  EXPECT_EQ(GC().CurLevel(), 5);
  EXPECT_EQ(Top(), "GameWinPanel");
}

TEST_F(GameWinPanelTest, NextPaysTheBaseRewardAndAppliesADeclinedLuckySkin) {
  SecondTimer();
  Open(5, 10);
  GameWinPanel& p = Win(2);
  SkinManager* skins = SkinManager::Instance();
  ASSERT_TRUE(skins->luckySkin.has_value());
  // Sets by hand the flag that the lucky panel's decline button sets. Next must apply it, moving
  // the stored index from 0 to 1, and then clear it so that it is not applied twice.
  skins->loseIt = true;
  RunFrames(220);
  ASSERT_TRUE(Shown(p.nextButton.get()));
  p.nextButton->onClick.Invoke();
  // 10 stored plus the base of 52, with no multiple from the pointer.
  EXPECT_EQ(GameSetting::CoinCount(), 62);
  EXPECT_FALSE(skins->loseIt);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey, 0), 1);
  UntilLevelStart();
  EXPECT_EQ(GC().CurLevel(), 6);
}

TEST_F(GameWinPanelTest, ReplayReportsGameWinAndAsksForNoInterstitial) {
  SecondTimer();
  Open(6);
  SDKManager* sdk = SDKManager::Instance();
  GameWinPanel& p = Win();
  // Both timers are finished and an interstitial is loaded, so nothing but the replay path itself
  // can keep the advert from being asked for.
  sdk->InterstitialStartTimer.SetFinish();
  sdk->interstitialTimer.SetFinish();
  UntilInterstitialReady();
  RunFrames(220);
  Take();
  p.replayButton->onClick.Invoke();
  const auto lines = Take();
  EXPECT_TRUE(Of(lines, "analytics", "interstitial_show_request").empty());
  const auto restart = Of(lines, "analytics", "level_restart");
  ASSERT_EQ(restart.size(), 1u);
  EXPECT_EQ(restart[0]["params"]["level"], 6);
  EXPECT_EQ(restart[0]["params"]["gameState"], "Game_Win");
  EXPECT_FALSE(sdk::Mediation::Instance().showing());
  UntilLevelStart();
  EXPECT_EQ(GC().CurLevel(), 6);
  EXPECT_EQ(Top(), "GamePlayPanel");
  // The log was last emptied right after the click, so this counts the reload alone: the level
  // must be set up once, not twice.
  EXPECT_EQ(Of(Take(), "bus", "LevelInit").size(), 1u);
}

TEST_F(GameWinPanelTest, CoinCountChangeUpdatesTheMoneyWhileShown) {
  Open(4, 7);
  GameWinPanel& p = Win();
  EXPECT_EQ(p.MoneyText->text, "7");
  GameSetting::SetCoinCount(90);
  EXPECT_EQ(p.MoneyText->text, "90");
  UIPanelManager::Instance().PopPanel();
  GameSetting::SetCoinCount(95);
  // The panel object outlives its exit, so its text can still be read: it keeps 90 although 95 is
  // now stored.
  EXPECT_EQ(p.MoneyText->text, "90") << "no subscription after exit";
}

// Stored level 9 fills the bar and offers the skin; 10 and 11 show a third and two thirds.
TEST_F(GameWinPanelTest, LuckyProgressByLevel) {
  // The captions cut the fraction and do not round it, so two thirds reads 66% and not 67%.
  struct Case {
    int level;
    const char* caption;
    float curve;
    bool offers;
  } cases[] = {{9, "NEW SKIN:100%", 1.0f, true},
               {10, "NEW SKIN:33%", 0.33f, false},
               {11, "NEW SKIN:66%", 0.66f, false}};
  SecondTimer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Open(c.level);
    GameWinPanel& p = Win();
    EXPECT_EQ(p.shadeText->text, c.caption) << "the caption shows the target at once";
    EXPECT_TRUE(Shown(p.SkinIconShade.get()));
    EXPECT_FALSE(Shown(p.SkinIcon.get()));
    EXPECT_EQ(p.ClaimButton->interactable(), !c.offers) << "no claim while a full bar fills";
    ASSERT_NE(p.SkinShadeMat, nullptr);
    EXPECT_EQ(p.SkinShadeMat, p.SkinIconShade->sharedMaterial()) << "the shade's own material instance";
    // Read about five frames into the fill, so the bar must have left zero without reaching its
    // target, although the caption already shows the final figure.
    const float half = p.SkinShadeMat->GetFloat("_Curve");
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, c.curve);
    EXPECT_NE(Top(), "LuckySkinPanel");
    RunFrames(75);  // about 1.33 s in all
    EXPECT_NEAR(p.SkinShadeMat->GetFloat("_Curve"), c.curve, 1e-6);
    EXPECT_EQ(Top(), c.offers ? "LuckySkinPanel" : "GameWinPanel");
    EXPECT_TRUE(p.ClaimButton->interactable());
    EXPECT_EQ(Shown(p.SkinIcon.get()), c.offers);
    EXPECT_EQ(Shown(p.SkinIconShade.get()), !c.offers);
    EXPECT_EQ(Shown(p.shadeText.get()), !c.offers);
    if (c.offers) {
      ASSERT_TRUE(SkinManager::Instance()->luckySkin.has_value());
      EXPECT_EQ(p.SkinIcon->sprite, SkinManager::Instance()->luckySkin->Icon());
      // Turning the skin down brings the progress back when the lucky panel closes.
      SkinManager::Instance()->loseIt = true;
      // No frame runs after the pop, so the progress has to come back as the panel below resumes,
      // not in a later update.
      UIPanelManager::Instance().PopPanel();
      EXPECT_TRUE(Shown(p.SkinIconShade.get()));
      EXPECT_TRUE(Shown(p.shadeText.get()));
      EXPECT_FALSE(Shown(p.SkinIcon.get()));
      // The skin manager is shared by all the cases, so a decline left standing would carry over
      // into the next one.
      SkinManager::Instance()->loseIt = false;
    }
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GameWinPanelTest, LeavingDuringAFullFillOpensNoOfferOverTheNextLevel) {
  SecondTimer();
  Open(9);
  Win();
  GC().GameReplay();  // the testing key R, before the bar is full
  // Two seconds is longer than the fill of about 1.33 s, so a fill still running after the panel
  // left would have pushed its offer by now.
  RunFrames(120);
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
}

TEST_F(GameWinPanelTest, AFullBarWithoutALuckyPanelTemplateOnlyLogsThePanelManagersError) {
  fs::remove(dir_ / "Resources/UI/Panels/LuckySkinPanel.prefab.json");
  SecondTimer();
  Open(9);
  GameWinPanel& p = Win();
  RunFrames(80);
  // Exactly one error: the push fails once and is not tried again on later frames. The stack stays
  // as it was, and the claim button must work again or the player could not go on.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("LuckySkinPanel"), std::string::npos) << errors_[0];
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GameWinPanel"});
  EXPECT_TRUE(p.ClaimButton->interactable());
  EXPECT_TRUE(Shown(p.SkinIcon.get()));
  EXPECT_TRUE(Shown(&p));
}

// The win panel draws the shared canvas in the camera's space; the next level's in-game panel
// places its sticks in screen pixels again.
TEST_F(GameWinPanelTest, TheNextLevelsInGamePanelIsLaidOutOnTheScreenAgain) {
  Open(4);
  GameWinPanel& p = Win();
  p.ClaimButton->onClick.Invoke();
  UntilLevelStart();
  auto* play = FindPanel<GamePlayPanel>("GamePlayPanel");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(p.canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
  const engine::Vector3 home = play->CatControlImage->transform()->position();
  EXPECT_NEAR(home.x, 810, 0.5f);
  EXPECT_NEAR(home.y, 480, 0.5f);
  EXPECT_NEAR(home.z, 0, 0.5f);
}

TEST_F(GameWinPanelTest, NoLuckySkinLeftHidesTheProgress) {
  SkinManager* skins = SkinManager::Instance();
  Open(3);
  // Owning every skin leaves none to offer, and level 3 would otherwise fill the bar and open the
  // lucky panel.
  for (const SkinInfo& skin : skins->skinsInfo) skins->GetNewSkin(skin);
  GameWinPanel& p = Win();
  EXPECT_FALSE(Shown(p.SkinIconShade.get()));
  EXPECT_FALSE(Shown(p.shadeText.get()));
  EXPECT_FALSE(Shown(p.SkinIcon.get()));
  RunFrames(90);
  EXPECT_EQ(Top(), "GameWinPanel") << "nothing to offer on a full bar";
}

TEST_F(GameWinPanelTest, ThePanelIsDrawnInCameraSpaceBehindTheConfettiWhileShown) {
  Open(4);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto* confetti = cam->GetComponentInChildren<engine::ParticleSystem>(true);
  ASSERT_NE(confetti, nullptr) << "the main camera template carries the confetti";
  EXPECT_FALSE(confetti->isPlaying()) << "no confetti before the win";
  GameWinPanel& p = Win();
  ASSERT_NE(p.canvas.get(), nullptr);
  EXPECT_EQ(p.canvas->gameObject()->name(), "Canvas");
  EXPECT_EQ(p.canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(p.canvas->worldCamera.get(), cam);
  EXPECT_EQ(p.canvas->planeDistance, 2.0f);
  // The panel must use the camera's own particle system, not a copy, since the checks below read
  // its state through the camera's.
  EXPECT_EQ(p.vfx.get(), confetti);
  EXPECT_TRUE(confetti->isPlaying());
  EXPECT_EQ(confetti->transform()->localPosition(), (engine::Vector3{0, -0.5f, 1.3f}));
  EXPECT_EQ(confetti->transform()->localScale(), (engine::Vector3{1.2f, 1.2f, 1.2f}));
  // The lucky-skin panel above puts the shared canvas back on the screen as it closes.
  p.canvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  p.OnResume();
  EXPECT_EQ(p.canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(p.canvas->planeDistance, 2.0f);
  UIPanelManager::Instance().PopPanel();
  EXPECT_EQ(p.canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
  // The check is on emitting and not on playing, because particles already released may live on
  // for a while.
  EXPECT_FALSE(confetti->isEmitting()) << "the confetti ends with the panel";
  EXPECT_FALSE(Shown(&p));
}

TEST_F(GameWinPanelTest, PointerSwingsAboutFortyFiveDegreesEachWay) {
  Open(4);
  GameWinPanel& p = Win();
  float most = 0;
  // Starts from the direction the pointer has now, so that the first frame does not count as a
  // turn.
  int turns = 0, dir = p.PointerRotationDir;
  for (int i = 0; i < 600; ++i) {
    RunFrames(1);
    const float z = p.Pointer->transform()->localEulerAngles().z;
    // Angles read back from 0 to 360, so this folds them into a distance from upright: 45 stays
    // 45, and 315 gives 180 - 135 = 45.
    most = std::max(most, 180.0f - std::abs(z - 180.0f));
    if (p.PointerRotationDir != dir) {
      ++turns;
      dir = p.PointerRotationDir;
    }
  }
  // The pointer moves one degree a frame and may pass 45 by about a step before it turns, hence
  // the room above.
  EXPECT_LT(most, 46.5f);
  EXPECT_GT(most, 44.0f);
  EXPECT_GE(turns, 6) << "60 degrees a second over a 90 degree swing: a turn every 1.5 s";
  // The 600 frames last 10 s, and 10 / 1.5 is about 6.7, so there are six or seven turns depending
  // on where in the swing the count began.
  EXPECT_LE(turns, 7);
}
