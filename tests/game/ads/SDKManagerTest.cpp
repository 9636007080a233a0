// The advert manager on the mediation and publisher stand-ins, in a fixture scene that holds the
// game controller and the panel canvas. Advert outcomes come from the mediation's config; time is
// the headless runner's 1/60 s frames, so "40 s after start" is 2400 frames.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/EventLog.h"
#include "engine/io/FieldTable.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/jobs/Tween.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/support/EngineFixture.h"

using Strings = std::vector<std::string>;
using Json = nlohmann::ordered_json;

namespace {

// The panels the continuations push; they only show and hide themselves.
class AdsFixturePanel : public BasePanel {
 public:
  void OnEnter() override { gameObject()->SetActive(true); }
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override { gameObject()->SetActive(false); }
};

// A panel offering a rewarded video as every real one does: it sets its flag when the manager
// says a video is showing, grants on "GetReward" only while the flag is set, clears it on
// "CloseRewardAd".
class RewardOffer : public engine::MonoBehaviour {
 public:
  // True from a successful Ask until the reward or the close message arrives. GetReward is
  // broadcast to every listening offer, so this flag alone decides which one is paid.
  bool RewardListen = false;
  int granted = 0;

  // The listeners live exactly as long as the component is enabled. The two registrations here
  // must stay matched by the two removals in OnDisable, or the bus would keep calling a disabled
  // offer.
  void OnEnable() override {
    Messenger::AddListener(StringMgr::GetReward, this, &RewardOffer::OnGetReward);
    Messenger::AddListener(StringMgr::CloseRewardAd, this, &RewardOffer::OnRewardAdClose);
  }
  void OnDisable() override {
    Messenger::RemoveListener(StringMgr::GetReward, this, &RewardOffer::OnGetReward);
    Messenger::RemoveListener(StringMgr::CloseRewardAd, this, &RewardOffer::OnRewardAdClose);
  }
  // Returns the flag, not the manager's answer, so an offer still waiting for an earlier video
  // returns true even when the new request is refused. Tests therefore ask with a fresh offer.
  bool Ask(const std::string& placement) {
    if (SDKManager::Instance()->ShowRewardedAd(placement)) RewardListen = true;
    return RewardListen;
  }

 private:
  void OnGetReward() {
    if (!RewardListen) return;
    // Cleared before the grant, so a second GetReward without a new Ask adds nothing. The
    // CloseRewardAd that follows a watched video then finds the flag already down.
    RewardListen = false;
    ++granted;
  }
  void OnRewardAdClose() { RewardListen = false; }
};

}  // namespace

TETHERED_COMPONENT(AdsFixturePanel)

namespace {

// Built by joining two literals at compile time, so the macro must expand to a string literal.
const std::string kData = TETHERED_TEST_DATA_DIR "/data";
// Says that the conditions for showing an interstitial are not met. Tests look for this exact text
// to tell a refusal by level or timer from other outcomes.
constexpr const char* kCondition = "未达到插屏显示条件";
// Says that the loading interval for rewarded videos has not passed yet.
constexpr const char* kRewardedGate = "未到激励加载间隔";

// Adverts that always load and always display, with delays of 0.1 s, which is six frames. The
// braces fill the fields by position, so reordering the fields of the config changes these values
// silently. Tests that need a failure copy this and change one rate.
sdk::MediationConfig QuickAdverts() {
  sdk::MediationConfig c;
  c.initDelay = 0.1f;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, true};
  c.banner = {1.0f, 0.1f, 0.0f, 0.0f, false};
  return c;
}

class SDKManagerTest : public testing_support::EngineTest {
 protected:
  // Puts the process-wide state that tests share back to a known start: bus, tweens, event log,
  // preferences, input, random seed, screen and paths. The advert config is installed here because
  // the manager creates its services as soon as Boot loads the scene; a test that needs another
  // config for start-up must replace it before calling Boot.
  void SetUp() override {
    EngineTest::SetUp();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    engine::EventLog::OpenMemory();
    engine::EventLog::TakeLines();  // what earlier tests left
    engine::PlayerPrefs::Open(":memory:");
    engine::PlayerPrefs::DeleteAll();
    engine::Input::InstallFrameHook();
    engine::Input::Reset();
    engine::Random::InitState(7);
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    savedDataPath_ = engine::Application::dataPath;
    engine::Application::dataPath = kData;
    // For a parameterised test the name includes the instance, as in
    // "StopsBannerAndInterstitialsButNotRewardedVideos/NoAds", so each instance gets a folder of
    // its own.
    engine::Application::persistentDataPath =
        testing::TempDir() + "ads-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(engine::Application::persistentDataPath);
    engine::Resources::UnloadAll();
    UIPanelManager::ResetForTests();
    sdk::Mediation::Instance().UseConfig(QuickAdverts());
    settings.remoteConfig.clear();
  }
  // The scenes go first, while the publisher and mediation services still exist. The second
  // Shutdown has to come after the services are destroyed. The log and the preferences are closed
  // late, so that anything shutting down can still write to them.
  void TearDown() override {
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    engine::SceneManager::Shutdown();  // the advert overlays
    UIPanelManager::ResetForTests();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    engine::Input::Reset();
    engine::EventLog::Close();
    engine::PlayerPrefs::Close();
    engine::Application::dataPath = savedDataPath_;
    std::filesystem::remove_all(engine::Application::persistentDataPath);
    EngineTest::TearDown();
  }

  // A start of the game on stored level `level`: the fixture scene with the controller, the
  // canvas and the advert manager, which creates the services. Runs `frames` frames.
  SDKManager* Boot(int level, int frames = 1) {
    // Settings and stored level must be in place before the scene loads, because loading creates
    // the manager. With `frames` at 0 the manager is returned before its first advance, which the
    // test of the rewarded gate relies on.
    sdk::PublisherServices::Instance().UseSettings(settings);
    engine::PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    LoadFixtureScene();
    SDKManager* m = SDKManager::Instance();
    RunFrames(frames);
    return m;
  }
  void LoadFixtureScene();

  // The level's last win condition is reached during play; the controller asks 1.5 s later.
  void WinTheLevel() {
    // Set by hand because the fixture plays no level. The wait is then 90 frames for the 1.5 s and
    // one more, so that the controller's request has surely been made when this returns.
    GameControl::Instance()->gameProcess = GameProcess::InGame;
    Messenger::Broadcast(StringMgr::GetWinCondition);
    RunSeconds(1.5f);
    RunFrames(1);
  }
  // The cast truncates, so the added 0.5 rounds to the nearest frame: 38.5 s gives 2310.5 and runs
  // 2310 frames.
  static void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Frames until the advert on screen has gone (it plays 1 s of real time).
  static void UntilNoAdvert() {
    // Gives up after 600 frames without failing, so callers must check the outcome themselves.
    // With no advert on screen the loop ends at once and just the two closing frames run.
    for (int i = 0; i < 600 && sdk::Mediation::Instance().showing(); ++i) RunFrames(1);
    RunFrames(2);  // its closing events arrive in the frame after
  }

  // The event log since the last call, appended to `lines`.
  void Pump() {
    // TakeLines empties the log, so the parsed lines are kept in `lines`. That lets LogTexts,
    // Analytics and BusEvents each read the same stretch of events, in any order, until Forget
    // drops it.
    for (auto& l : engine::EventLog::TakeLines()) lines.push_back(Json::parse(l));
  }
  Strings LogTexts() {
    Pump();
    Strings out;
    for (auto& j : lines)
      if (j["kind"] == "log") out.push_back(j["text"].get<std::string>());
    return out;
  }
  // The manager's own lines (the controller writes some of its own).
  Strings AdvertLogTexts() {
    Strings t = LogTexts();
    // Keeps the lines that contain the word for interstitial, which also drops the manager's lines
    // about rewarded videos and level reports.
    std::erase_if(t, [](const std::string& s) { return s.find("插屏") == std::string::npos; });
    return t;
  }
  bool Logged(const std::string& text) {
    Strings t = LogTexts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // Analytics events as "name {params}".
  Strings Analytics() {
    Pump();
    Strings out;
    for (auto& j : lines)
      if (j["kind"] == "analytics") out.push_back(j["name"].get<std::string>() + " " + j["params"].dump());
    return out;
  }
  Strings BusEvents() {
    Pump();
    Strings out;
    for (auto& j : lines)
      if (j["kind"] == "bus") out.push_back(j["name"].get<std::string>());
    return out;
  }
  void Forget() {
    // Pumped first, so events still waiting in the log are dropped too and do not turn up in the
    // next check.
    Pump();
    lines.clear();
  }
  static Strings Stack() { return UIPanelManager::Instance().StackNames(); }
  static sdk::Mediation& Ads() { return sdk::Mediation::Instance(); }
  // Asserted before an expected refusal, so that the refusal cannot simply mean that no advert had
  // loaded.
  static bool InterstitialReady() {
    return Ads().IsReady(sdk::PublisherServices::Instance().interstitialAdUnitId());
  }

  // Handed to the publisher services by Boot; changes made after Boot are not passed on by the
  // fixture.
  sdk::PublisherSettings settings;
  std::vector<Json> lines;

 private:
  std::string savedDataPath_;
};

void SDKManagerTest::LoadFixtureScene() {
  engine::SceneFile::InstallSceneLoader();
  // A failed ASSERT leaves this function only, so Boot would still carry on to Instance() and the
  // frames. The macro also needs a function returning void, which is why loading is separate from
  // Boot.
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("AdsStart"));
}

// The JSON type keeps insertion order, so the keys must be added in the order the manager reports
// them, since the comparison is on text. Params("GameWin", 1) gives
// {"placement":"GameWin","level":1,"ABtest":"a_0315_and"}.
std::string Params(const char* placement, int level, const char* group = "a_0315_and") {
  Json p = Json::object();
  p["placement"] = placement;
  p["level"] = level;
  p["ABtest"] = group;
  return p.dump();
}

}  // namespace

TEST_F(SDKManagerTest, FreshInstallLevelOneWinWithinThirtySecondsShowsNoInterstitial) {
  // One second of frames is enough to initialise and load an advert at 0.1 s each. With the
  // controller's 1.5 s the request then falls about 2.5 s after the start.
  Boot(1, 60);
  ASSERT_TRUE(InterstitialReady());
  ASSERT_EQ(Stack(), Strings{"GamePlayPanel"});
  Forget();
  WinTheLevel();
  // The request is reported before the conditions are judged, so a refused interstitial still
  // leaves this one event, with no start or end.
  EXPECT_EQ(Analytics(), Strings{"interstitial_show_request " + Params("GameWin", 1)});
  EXPECT_EQ(AdvertLogTexts(), (Strings{"插屏广告加载。。。True", kCondition}));
  EXPECT_EQ(Stack(), Strings{"GameWinPanel"}) << "the controller pushes it at once";
  EXPECT_FALSE(Ads().showing());
}

TEST_F(SDKManagerTest, LevelTwoWinAfterFortySecondsShowsOneAndTheWinPanelFollowsItsClose) {
  SDKManager* m = Boot(2);
  // One frame from Boot, 2310 here and 91 in WinTheLevel make 2402 frames, just past the 2400 that
  // 40 s take.
  RunSeconds(40 - 1.5f);  // the controller asks 1.5 s after the win
  ASSERT_TRUE(InterstitialReady());
  Forget();
  WinTheLevel();
  ASSERT_TRUE(Ads().showing());
  RunFrames(30);
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"}) << "the win panel waits for the advert";
  UntilNoAdvert();
  EXPECT_EQ(Stack(), Strings{"GameWinPanel"});
  EXPECT_EQ(Analytics(), (Strings{"interstitial_show_request " + Params("GameWin", 2),
                                  "interstitial_start " + Params("GameWin", 2),
                                  "interstitial_end " + Params("GameWin", 2)}));

  // The interval counts from the close: a replay from the lose panel 10 s later shows none.
  RunSeconds(10);
  // An advert is ready again, so the refusal below comes from the interval. Ten seconds is less
  // than the 15 s the running interstitial timer lasts without a remote configuration.
  ASSERT_TRUE(InterstitialReady());
  Forget();
  EXPECT_FALSE(m->ShowInterstitial(GameStatus::GameFailReplay));
  EXPECT_EQ(AdvertLogTexts(), (Strings{"插屏广告加载。。。True", kCondition}));
  RunFrames(2);
  EXPECT_FALSE(Ads().showing());
}

class NoAdsSwitch : public SDKManagerTest, public testing::WithParamInterface<bool> {};

TEST_P(NoAdsSwitch, StopsBannerAndInterstitialsButNotRewardedVideos) {
  const bool noAds = GetParam();
  // Set before Boot, so the manager meets the switch from its first frame.
  GameSetting::SetNoAds(noAds);
  SDKManager* m = Boot(2);
  RunSeconds(40);
  m->ShowBanner();
  RunFrames(3);
  EXPECT_EQ(Ads().isBannerVisible(), !noAds);
  m->HideBanner();
  RunFrames(1);
  EXPECT_FALSE(Ads().isBannerVisible());

  ASSERT_TRUE(InterstitialReady());
  Forget();
  EXPECT_EQ(m->ShowInterstitial(GameStatus::GameWin), !noAds);
  // Holds for both parameters. With adverts switched off the refusal must come from the switch,
  // not from a level or timer that would have refused anyway.
  EXPECT_FALSE(Logged(kCondition)) << "the conditions are met";
  UntilNoAdvert();

  auto* offer = engine::GameObject::Create("Offer")->AddComponent<RewardOffer>();
  // Waits up to a second for a loaded video, since Ask is refused while none is ready.
  for (int i = 0; i < 60 && !Ads().IsReady(sdk::PublisherServices::Instance().rewardedAdUnitId()); ++i)
    RunFrames(1);
  EXPECT_TRUE(offer->Ask("InGame_Skip"));
  UntilNoAdvert();
  EXPECT_EQ(offer->granted, 1);
}

INSTANTIATE_TEST_SUITE_P(SDKManager, NoAdsSwitch, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoAds" : "AdsOn"; });

TEST_F(SDKManagerTest, LevelReportsStartAndCompleteOncePerLevelOthersEveryTime) {
  SDKManager* m = Boot(3, 30);
  Forget();
  // Three starts give one event: the repeat of 3 and the lower 2 are both held back by the stored
  // level. Completion is held back in the same way, while failures are reported each time.
  m->OnLevelStart(3);
  m->OnLevelStart(3);  // played again
  m->OnLevelStart(2);  // a lower number than one reported
  m->OnLevelFailed(3);
  m->OnLevelFailed(3);
  m->OnLevelComplete(3);
  m->OnLevelComplete(3);
  m->OnlevelRestart(3, "Game_Fail");
  m->OnlevelSkip(3, "InGame");
  m->OnSkinUnlock("Tiger");
  const std::string level3 = R"({"level":3,"ABtest":"a_0315_and"})";
  EXPECT_EQ(Analytics(),
            (Strings{"level_started " + level3, "level_failed " + level3, "level_failed " + level3,
                     "level_completed " + level3,
                     R"(level_restart {"level":3,"gameState":"Game_Fail","ABtest":"a_0315_and"})",
                     R"(level_skipped {"level":3,"gameState":"InGame","ABtest":"a_0315_and"})",
                     R"(Skin_unlocked {"SkinName":"Tiger","ABtest":"a_0315_and"})"}));
  // Six lines for seven analytics events: unlocking a skin is reported to analytics but writes no
  // log line.
  EXPECT_EQ(LogTexts(), (Strings{"游戏开始打点：3", "游戏失败打点：3", "游戏失败打点：3", "游戏完成打点：3",
                                 "游戏重开打点：3", "游戏跳关打点：3"}));
  // Still 3 after the call with 2, so a lower level does not overwrite the stored one.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StartLevel"), 3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CompleteLevel"), 3);
}

TEST_F(SDKManagerTest, RewardedVideoAskedInTheFrameOfCreationIsRefused) {
  // With no frame run, not even a timer of 0 s has advanced, so the gate is still shut.
  SDKManager* m = Boot(1, 0);
  Forget();
  EXPECT_FALSE(m->ShowRewardedAd("InGame_Skip"));
  EXPECT_EQ(LogTexts(), Strings{kRewardedGate});
  EXPECT_TRUE(Analytics().empty()) << "no request is reported";

  RunFrames(1);  // the 0 s gate opens with the first advance; nothing is loaded yet
  Forget();
  EXPECT_FALSE(m->ShowRewardedAd("InGame_Skip"));
  // The gate now lets the call through, so the request is reported and the refusal gives the load
  // state instead. Initialising and loading take 0.1 s each, about twelve frames, and one has
  // passed.
  EXPECT_EQ(LogTexts(), Strings{"激励广告加载。。。False"});
  EXPECT_EQ(Analytics(), Strings{"rewarded_show_request " + Params("InGame_Skip", 1)});
}

// One way for a rewarded video to end. `change` edits the config after a video has loaded and
// before it is asked for; `whileShowing` runs ten frames after the request.
struct RewardedCase {
  const char* name;
  std::function<void(sdk::MediationConfig&)> change;
  std::function<void()> whileShowing;
  int granted;
  Strings bus;        // GetReward and CloseRewardAd, in order
  Strings analytics;  // after the request and the start
};
// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class RewardedOutcome : public SDKManagerTest, public testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOutcome, EndsTheAwaitingFlagAndPaysOnlyAWatchedVideo) {
  Boot(2, 60);
  auto* offer = engine::GameObject::Create("Skip")->AddComponent<RewardOffer>();
  // Never asks, so its flag stays down. It receives the same GetReward broadcast as the offer and
  // must not be paid for it.
  auto* bystander = engine::GameObject::Create("Claim")->AddComponent<RewardOffer>();
  sdk::MediationConfig c = QuickAdverts();
  GetParam().change(c);
  // The video is already loaded by now, and the display failure rate still applies to it, because
  // it is judged when the video is shown.
  Ads().UseConfig(c);
  Forget();
  ASSERT_TRUE(offer->Ask("InGame_Skip"));
  RunFrames(10);
  GetParam().whileShowing();
  UntilNoAdvert();
  EXPECT_FALSE(offer->RewardListen);
  EXPECT_EQ(offer->granted, GetParam().granted);
  EXPECT_EQ(bystander->granted, 0);
  Strings bus = BusEvents();
  std::erase_if(bus, [](const std::string& n) { return n != "GetReward" && n != "CloseRewardAd"; });
  EXPECT_EQ(bus, GetParam().bus);
  // Request and start carry the placement that was asked for. The start is reported even in the
  // case that then fails to display.
  Strings expected{"rewarded_show_request " + Params("InGame_Skip", 2),
                   "rewarded_start " + Params("InGame_Skip", 2)};
  for (auto& a : GetParam().analytics) expected.push_back(a);
  EXPECT_EQ(Analytics(), expected);
}

// Only the watched video sends GetReward, and it must come ahead of CloseRewardAd. In the reverse
// order the close would clear the flag first and the viewer would be granted nothing.
INSTANTIATE_TEST_SUITE_P(
    SDKManager, RewardedOutcome,
    testing::Values(
        // No interstitial was asked for yet, so the end is labelled with the first occasion.
        RewardedCase{"Watched",
                     [](auto&) {},
                     [] {},
                     1,
                     {"GetReward", "CloseRewardAd"},
                     {"rewarded_end " + Params("GameWin", 2)}},
        RewardedCase{
            "ClosedEarly",
            [](auto&) {},
            [] { sdk::Mediation::Instance().Hide(sdk::PublisherServices::Instance().rewardedAdUnitId()); },
            0,
            {"CloseRewardAd"},
            {"rewarded_end " + Params("GameWin", 2)}},
        RewardedCase{"FailedToDisplay",
                     [](auto& c) { c.rewarded.displayFailureRate = 1; },
                     [] {},
                     0,
                     {"CloseRewardAd"},
                     {"rewarded_failed_to_display " + Params("GameWin", 2)}}),
    [](const auto& info) { return info.param.name; });

// A video that failed to display used to leave its panel's flag set, so the next video, asked for
// by another panel, paid both.
TEST_F(SDKManagerTest, VideoThatFailedToDisplayCannotBePaidByAnotherPanelsVideo) {
  Boot(2, 60);
  auto* skip = engine::GameObject::Create("Skip")->AddComponent<RewardOffer>();
  auto* claim = engine::GameObject::Create("Claim")->AddComponent<RewardOffer>();
  sdk::MediationConfig failing = QuickAdverts();
  failing.rewarded.displayFailureRate = 1;
  Ads().UseConfig(failing);
  // True although the display will fail: the manager answers when the video is started, and the
  // failure arrives in a later frame.
  ASSERT_TRUE(skip->Ask("InGame_Skip"));
  RunFrames(30);  // the failure arrives, and a new video is loaded
  // The config changes only after the failure and the reload, so the first video fails and the
  // second one plays.
  Ads().UseConfig(QuickAdverts());
  ASSERT_TRUE(claim->Ask("4_coinReward"));
  UntilNoAdvert();
  EXPECT_EQ(claim->granted, 1);
  // Both offers hear the second video's GetReward. The first stays unpaid only because the failure
  // sent CloseRewardAd and cleared its flag.
  EXPECT_EQ(skip->granted, 0);
}

TEST_F(SDKManagerTest, ChangeABGroupRotatesThroughTheThreeGroupsAndIgnoresOthers) {
  SDKManager* m = Boot(1, 30);
  ASSERT_EQ(m->TestGroup(), ABTestGroup::NoChange_30);
  struct Step {
    ABTestGroup group;
    float interval;
    const char* name;
  };
  // The rotation starts from NoChange_30 and returns to it in the third step. Each step changes
  // the stored group and playerConfig, while the reported name and the running timer keep their
  // values from the start.
  for (const Step& s :
       {Step{ABTestGroup::NoChange_15, 15, "a_0315_and"}, Step{ABTestGroup::Default, 15, "b_0315_and"},
        Step{ABTestGroup::NoChange_30, 30, "c_0315_and"}}) {
    m->ChangeABGroup();
    EXPECT_EQ(m->TestGroup(), s.group);
    EXPECT_EQ(m->playerConfig.interstitialTimer, s.interval);
    EXPECT_EQ(m->playerConfig.ab_experiment_group, s.name);
    EXPECT_EQ(m->ABGroupName(), "a_0315_and") << "the stored name stays";
    EXPECT_EQ(m->interstitialTimer.DurationTime, 15) << "the running timer keeps its length";
  }
  // A stored number outside the three groups. ChangeABGroup leaves it at 7 and does not touch
  // playerConfig, which keeps the 30 of the last step.
  engine::PlayerPrefs::SetInt("level_optimized", 7);
  m->ChangeABGroup();
  EXPECT_EQ(static_cast<int>(m->TestGroup()), 7);
  EXPECT_EQ(m->playerConfig.interstitialTimer, 30);
}

TEST_F(SDKManagerTest, RemoteConfigurationOfTheWrongTypeLeavesThatField) {
  // Must be set before Boot, which passes the settings on before the manager is created.
  settings.remoteConfig = kData + "/Config/remote-config-wrong-types.json";
  SDKManager* m = Boot(1, 30);
  const PlayerConfig& c = m->playerConfig;
  EXPECT_EQ(c.interstitialTimer, 15) << "\"soon\" is no number";
  EXPECT_EQ(c.InterstitialStartTimer, 5) << "a string holding a number reads";
  EXPECT_EQ(c.InterstitialStartLevel, 3);
  EXPECT_EQ(c.level_optimized, 2);
  EXPECT_EQ(c.ab_experiment_group, "a_0315_and") << "7 is no string";
  EXPECT_EQ(c.RVInterstitialTimer, 0) << "an empty variable is skipped";
  Pump();
  Strings warnings, errors;
  for (auto& j : lines)
    if (j["kind"] == "log" && j["level"] != "info")
      (j["level"] == "warning" ? warnings : errors).push_back(j["text"].get<std::string>());
  // Stops the test here if the count is wrong, since the next lines index both entries.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("'interstitialTimer' keeps 15"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("'ab_experiment_group' keeps \"a_0315_and\""), std::string::npos) << warnings[1];
  // Written at error level although nothing failed: it is the ordinary message of the
  // initialisation callback, giving the test version and the group name.
  EXPECT_EQ(errors,
            Strings{"Mediation初始化回调 获取广告机制数据\n ABtest版本为： 2\n ABTest分组名为： a_0315_and"});
  EXPECT_EQ(m->TestGroup(), ABTestGroup::NoChange_15);
  EXPECT_EQ(m->ABGroupName(), "a_0315_and");
  // Values that arrive at start-up do reach the timers, unlike those set later by ChangeABGroup.
  EXPECT_EQ(m->InterstitialStartTimer.DurationTime, 5);
  EXPECT_EQ(m->interstitialTimer.DurationTime, 15);
}

struct FailedShowCase {
  const char* name;
  GameStatus occasion;
  Strings stack;  // the panel stack after the failure; empty: as it was
  int replays;    // a replay loads the level again, which announces it
};
// Lets GoogleTest print the case by name.
void PrintTo(const FailedShowCase& c, std::ostream* os) { *os << c.name; }

class InterstitialThatFailsToDisplay : public SDKManagerTest,
                                       public testing::WithParamInterface<FailedShowCase> {};

// The caller was told an advert is showing and waits for its close; a display failure used to
// leave it waiting for good (after a win: no win panel, only the in-game panel).
TEST_P(InterstitialThatFailsToDisplay, ContinuesTheGameAsIfItHadClosed) {
  SDKManager* m = Boot(2);
  RunSeconds(40);
  ASSERT_TRUE(InterstitialReady());
  const Strings before = Stack();
  sdk::MediationConfig c = QuickAdverts();
  c.interstitial.displayFailureRate = 1;
  Ads().UseConfig(c);
  Forget();
  // The occasion's enum name doubles as the placement in analytics, so GameStatus::GameWin is
  // reported as "GameWin".
  const char* placement = engine::EnumToString(GetParam().occasion);
  // Returns true because the advert was started. The caller relies on that answer and waits, so
  // the later failure has to trigger the same continuation as a close.
  ASSERT_TRUE(m->ShowInterstitial(GetParam().occasion));
  RunFrames(5);
  EXPECT_FALSE(Ads().showing());
  EXPECT_EQ(Stack(), GetParam().stack.empty() ? before : GetParam().stack);
  const Strings bus = BusEvents();
  // Counts level loads since Forget: one for the replay, none for the other two occasions.
  EXPECT_EQ(std::count(bus.begin(), bus.end(), "LevelInit"), GetParam().replays);
  EXPECT_EQ(Analytics(), (Strings{"interstitial_show_request " + Params(placement, 2),
                                  "interstitial_start " + Params(placement, 2),
                                  "interstitial_failed_to_display " + Params(placement, 2)}));
  // A new advert is loaded, and nothing continues twice.
  RunFrames(30);
  EXPECT_TRUE(InterstitialReady());
  // The same stack after thirty more frames shows that loading the next advert does not run the
  // continuation again.
  EXPECT_EQ(Stack(), GetParam().stack.empty() ? before : GetParam().stack);
}

// After a win the in-game panel gives way to the win panel. A replay reloads the level and leaves
// the stack as it was, and a fail has nothing further to continue.
INSTANTIATE_TEST_SUITE_P(
    SDKManager, InterstitialThatFailsToDisplay,
    testing::Values(FailedShowCase{"AfterAWin", GameStatus::GameWin, {"GameWinPanel"}, 0},
                    FailedShowCase{"BeforeAReplay", GameStatus::InGameReplay, {}, 1},
                    FailedShowCase{"AfterAFail", GameStatus::GameFail, {}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(SDKManagerTest, FailedLoadsAreAskedAgainAfterTwoAndFourSecondsAndABannerFailureIsLogged) {
  sdk::MediationConfig empty = QuickAdverts();
  empty.interstitial.fillRate = empty.rewarded.fillRate = empty.banner.fillRate = 0;
  // Installed before Boot, so that the very first loads already fail.
  Ads().UseConfig(empty);
  Boot(1, 1);
  // With the first load near 0.1 s, interstitials are asked for at about 0.1, 2.2, 4.3, 6.4 and
  // 8.5 s, which makes five, and rewarded videos at 0.1, 4.2 and 8.3 s, which makes three. The
  // next ones would fall at 10.6 and 12.4 s, well outside the window.
  RunSeconds(9.5f);
  Pump();
  std::map<std::string, std::vector<double>> loads;  // by format, the times asked
  for (auto& j : lines)
    if (j["kind"] == "ad" && j["op"] == "load")
      loads[j["format"].get<std::string>()].push_back(j["t"].get<double>());
  // A retry waits its delay from the failure, which comes 0.1 s of loading after the load.
  for (auto [format, delay, count] : {std::tuple{"interstitial", 2.0, 5u}, std::tuple{"rewarded", 4.0, 3u}}) {
    const std::vector<double>& t = loads[format];
    // A format that was never asked for gives an empty list here and fails on the count.
    ASSERT_EQ(t.size(), count) << format;
    for (std::size_t i = 1; i < t.size(); ++i) {
      // The gap expected is the delay plus 0.1 s of loading, so 2.1 s for interstitials, with 0.05
      // s allowed either way for frame steps.
      EXPECT_GT(t[i] - t[i - 1], delay + 0.05) << format;
      EXPECT_LT(t[i] - t[i - 1], delay + 0.15) << format;
    }
  }
  EXPECT_EQ(loads["banner"].size(), 1u) << "the banner is not asked again";
  EXPECT_TRUE(Logged("Bannner 加载失败，错误Code：204"));
}

TEST_F(SDKManagerTest, ASecondManagerRemovesItselfSoEachAdvertIsAnsweredOnce) {
  SDKManager* m = Boot(2, 60);
  // A Ref tests false once its object is destroyed, so the check after one frame shows that the
  // second manager is gone.
  engine::Ref<SDKManager> second = engine::GameObject::Create("Another")->AddComponent<SDKManager>();
  RunFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(SDKManager::Instance(), m);
  auto* offer = engine::GameObject::Create("Skip")->AddComponent<RewardOffer>();
  Forget();
  ASSERT_TRUE(offer->Ask("InGame_Skip"));
  UntilNoAdvert();
  EXPECT_EQ(offer->granted, 1);
  Strings bus = BusEvents();
  // A second manager that stayed would answer the same advert events, and these counts would be 2.
  EXPECT_EQ(std::count(bus.begin(), bus.end(), "GetReward"), 1);
  EXPECT_EQ(std::count(bus.begin(), bus.end(), "CloseRewardAd"), 1);
  Strings a = Analytics();
  EXPECT_EQ(std::count(a.begin(), a.end(), "rewarded_end " + Params("GameWin", 2)), 1);
}
