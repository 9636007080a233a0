// The in-game panel from its real template, on the pets' fixture level with the real systems
// (controller, router, advert manager) and the real pair; adverts come from quick stand-ins.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/jobs/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/SDKManager.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/LockObjectBase.h"
#include "game/pets/TouchMove.h"
#include "game/pets/WinCondition.h"
#include "game/skins/SkinManager.h"
#include "game/ui/GamePlayPanel.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Shortens the advert timings to suit the waits below, which give up after 120 frames for an
// advert to be ready and 600 for one to close. Slower values would make tests go on without their
// advert.
sdk::MediationConfig QuickAdverts() {
  sdk::MediationConfig c;
  c.initDelay = 0.1f;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, true};
  c.banner = {1.0f, 0.1f, 0.0f, 0.0f, false};
  return c;
}

// Asks for a video as every panel with a reward does, to pay out on its own flag.
class OtherOffer : public engine::MonoBehaviour {
 public:
  // Raised by the test for this object's own video. The reward broadcast does not say whose video
  // was watched, so this flag decides who is paid.
  bool listen = false;
  int granted = 0;
  void OnEnable() override {
    Messenger::AddListener(StringMgr::GetReward, this, &OtherOffer::OnGetReward);
    Messenger::AddListener(StringMgr::CloseRewardAd, this, &OtherOffer::OnClose);
  }
  void OnDisable() override {
    // Each listener added in OnEnable is removed here with the same event, object and method, so
    // the messenger does not keep calling a disabled component.
    Messenger::RemoveListener(StringMgr::GetReward, this, &OtherOffer::OnGetReward);
    Messenger::RemoveListener(StringMgr::CloseRewardAd, this, &OtherOffer::OnClose);
  }

 private:
  void OnGetReward() {
    if (!listen) return;
    // Lowered before the count goes up, so one video pays once even if the broadcast comes again.
    listen = false;
    ++granted;
  }
  // A reward arriving after the close event would find the flag down and pay nothing, so a paid
  // video must broadcast GetReward first.
  void OnClose() { listen = false; }
};

// Each test calls Open to store a level and get its panel, then acts through taps, button clicks
// or direct panel calls. Results are read from the panel, the controller, the drained bus events
// and the collected log text.
class GamePlayPanelTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    // Levels 1 to 8 all play the fixture level, so a stored level opens its own scene; the first
    // two places of the build list are the start and shop scenes', which these tests never load.
    StartGameLevel(TETHERED_TEST_DATA_DIR "/../pets/data/assets",
                   {"Systems", "Pets", "UI", "Skins", "TempMat", "UIPanelTypeJson.json"}, "gameplay",
                   [](const fs::path& dir) {
                     // With the two other scenes in front, "Lv n" lands at zero-based place n + 1:
                     // "Lv 1" at 2 and "Lv 8" at 9.
                     nlohmann::json build = {{"scenes", {"Mends", "Locks"}}};
                     for (int n = 1; n <= 8; ++n) {
                       const std::string name = "Lv " + std::to_string(n);
                       // "Lv 1" is the source of the copies and is only listed, since copy_file
                       // throws when source and target are the same file.
                       if (n > 1)
                         fs::copy_file(dir / "Scenes/Lv 1.scene.json",
                                       dir / "Scenes" / (name + ".scene.json"));
                       build["scenes"].push_back(name);
                     }
                     // The stream is a temporary, so the file is flushed and closed when this
                     // statement ends and is complete before anything reads it.
                     std::ofstream(dir / "Config/build.json") << build.dump();
                   });
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    sdk::Mediation::Instance().UseConfig(QuickAdverts());
    // logs_ gets the text of each line whatever its level, for Logged to search. errors_ takes
    // Error lines alone, so warnings do not fail a test, and it leaves out lines that begin with
    // Mediation.
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      logs_.emplace_back(text);
      if (level == engine::LogLevel::Error && !text.starts_with("Mediation")) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    // The sink captures this and goes first, so nothing logged during the shutdown below reaches
    // the fixture.
    engine::Debug::RemoveSink(sink_);
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    engine::SceneManager::Shutdown();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    GameLevelTest::TearDown();
  }

  // The stored level `level` opens on the fixture scene with its in-game panel, before play.
  GamePlayPanel& Open(int level = 1, int coins = 0) {
    // Level and coins are stored before the scene loads, so the panel sets itself up from them and
    // needs no later update.
    engine::PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    GameSetting::SetCoinCount(coins);
    engine::SceneManager::LoadScene("Lv " + std::to_string(level));
    RunFrames(30);
    engine::GameObject* go = engine::GameObject::Find("Canvas/GamePlayPanel(Clone)");
    // The panel is looked for under the canvas first and then at the root of the scene.
    if (!go) go = engine::GameObject::Find("GamePlayPanel(Clone)");
    EXPECT_NE(go, nullptr) << "no in-game panel";
    panel_ = go ? go->GetComponent<GamePlayPanel>() : nullptr;
    EXPECT_NE(panel_, nullptr);
    // Errors logged since SetUp are reported here, so trouble while loading shows up as such and
    // not as a puzzling failure later.
    for (auto& e : errors_) ADD_FAILURE() << e;
    // Drops the events of opening, so a test's first count starts from the opened panel. The
    // LevelInit of this load is therefore not counted.
    Lines();
    return *panel_;
  }
  void Tap(engine::Vector2 at = {540, 1100}) {
    engine::Input::QueueTouch(0, engine::TouchPhase::Began, at);
    // Press and release are played in separate frames, so the game sees the finger down for a
    // frame before it lifts.
    RunFrames(1);
    engine::Input::QueueTouch(0, engine::TouchPhase::Ended, at);
    RunFrames(1);
  }
  static void UntilNoAdvert() {
    // The wait ends after 600 frames without failing, so a test that depends on the advert being
    // gone has to check what follows. The two extra frames let the closing take effect.
    for (int i = 0; i < 600 && sdk::Mediation::Instance().showing(); ++i) RunFrames(1);
    RunFrames(2);
  }
  static void UntilRewardedReady() {
    // Gives up quietly after 120 frames; an advert that never loads shows up in the assertions
    // after the next click.
    for (int i = 0; i < 120 && !sdk::Mediation::Instance().IsReady(
                                   sdk::PublisherServices::Instance().rewardedAdUnitId());
         ++i)
      RunFrames(1);
  }
  // Bus event names since the last call.
  static Strings Lines() {
    // Taking the lines empties the log for good, including the kinds that are skipped here. Two
    // counts over the same stretch need one saved result.
    Strings out;
    for (auto& line : engine::EventLog::TakeLines()) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "bus") out.push_back(j["name"].get<std::string>());
    }
    return out;
  }
  static int Count(const Strings& lines, const std::string& name) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), name));
  }
  bool Logged(const std::string& text) const {
    // Compares whole lines against everything logged since SetUp. The list is not cleared between
    // steps, so a line from an earlier step still matches.
    return std::find(logs_.begin(), logs_.end(), text) != logs_.end();
  }
  static TouchMove* Head(const char* name) {
    return engine::GameObject::Find(std::string("catNdog/") + name)->GetComponent<TouchMove>();
  }
  // A null component counts as not shown, and so does an active object under an inactive parent.
  static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  std::uint64_t sink_ = 0;
  Strings logs_, errors_;
  GamePlayPanel* panel_ = nullptr;
};

}  // namespace

TEST_F(GamePlayPanelTest, OpensBeforePlayWithTheStoredLevelAndTheCoins) {
  GamePlayPanel& p = Open(7, 120);
  EXPECT_EQ(p.curLevelText->text, "LEVEL 7");
  EXPECT_EQ(p.CoinText->text, "120");
  EXPECT_TRUE(Shown(p.OutGameTrans.get()));
  EXPECT_FALSE(Shown(p.InGameTrans.get()));
  EXPECT_TRUE(p.dragPlayListen);
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame);
  EXPECT_EQ(engine::GameObject::Find("debugButton"), nullptr) << "the debug button is removed";
  // The knobs and bubble pictures are found on the children the template gives them.
  ASSERT_NE(p.catImage.get(), nullptr);
  EXPECT_EQ(p.catImage->transform()->parent(), p.CatControlImage->transform());
  ASSERT_NE(p.DogNeedImage.get(), nullptr);
  EXPECT_EQ(p.DogNeedImage->transform()->parent(), p.DogWant->transform());
  // There is no OnResume call here: changing the coin count has to update the label by itself.
  GameSetting::SetCoinCount(135);
  EXPECT_EQ(p.CoinText->text, "135");
}

// In the catalogue the cheapest coin skin after the owned default costs 100, the next one 150.
TEST_F(GamePlayPanelTest, ShopMarkShowsWhenACoinSkinCanBeBought) {
  struct Case {
    int coins;
    bool ownCheapest, shown;
  } cases[] = {{99, false, false}, {100, false, true}, {149, true, false}, {150, true, true}};
  // Ownership is not undone between cases, so the rows that own the cheapest skin must come last.
  // Without it the limit is 100, so 99 hides the mark and 100 shows it; with it the limit is 150,
  // so 149 hides it and 150 shows it.
  GamePlayPanel& p = Open(3);
  engine::GameObject* mark = p.ShopButton->transform()->GetChild(0)->gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    SkinManager* skins = SkinManager::Instance();
    const SkinInfo* cheapest = skins->FindSkin("001");
    ASSERT_NE(cheapest, nullptr);
    if (c.ownCheapest) skins->GetNewSkin(*cheapest);
    GameSetting::SetCoinCount(c.coins);
    // The mark is worked out again when the panel resumes, so the call stands in for coming back
    // to it with the new coins and skins.
    p.OnResume();
    EXPECT_EQ(mark->activeSelf(), c.shown);
  }
}

TEST_F(GamePlayPanelTest, FirstTapStartsPlayOnce) {
  GamePlayPanel& p = Open(3);
  RunFrames(30);
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame) << "nothing starts without a tap";
  Tap();
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
  EXPECT_FALSE(Shown(p.OutGameTrans.get()));
  EXPECT_TRUE(Shown(p.InGameTrans.get()));
  EXPECT_TRUE(Shown(p.CatControlImage.get()));
  EXPECT_TRUE(Logged("游戏开始打点：3"));
  RunFrames(30);
  EXPECT_TRUE(sdk::Mediation::Instance().isBannerVisible());
  Tap();
  // The log was last drained in Open, so this one count covers both taps.
  EXPECT_EQ(Count(Lines(), "GameStart"), 1) << "a later tap starts nothing";
}

TEST_F(GamePlayPanelTest, KnobFollowsTheFingerUpToNinetyUnitsFromItsBase) {
  GamePlayPanel& p = Open();
  Tap();
  engine::Touch t;
  t.position = {800, 500};
  p.OnTouchEnter(CatOrDog::Cat, t);
  // The base jumps to where the finger lands, and the offsets below are measured from that point,
  // (800, 500).
  EXPECT_EQ(p.CatControlImage->transform()->position(), (engine::Vector3{800, 500, 0}));
  struct Case {
    engine::Vector2 finger, knob;
  } cases[] = {{{830, 540}, {30, 40}}, {{920, 660}, {54, 72}}, {{600, 500}, {-90, 0}}};
  for (const Case& c : cases) {
    t.position = c.finger;
    p.OnTouchHold(CatOrDog::Cat, t);
    const engine::Vector3 local = p.catImage->transform()->localPosition();
    EXPECT_NEAR(local.x, c.knob.x, 1e-3) << c.finger.x;
    EXPECT_NEAR(local.y, c.knob.y, 1e-3) << c.finger.y;
  }
  p.OnTouchEnd(CatOrDog::Cat);
  // Lifting the finger undoes both moves: the knob returns to the centre of its base, and the base
  // returns to its resting place.
  EXPECT_EQ(p.catImage->transform()->localPosition(), engine::Vector3{});
  EXPECT_EQ(p.CatControlImage->transform()->position(), (engine::Vector3{810, 480, 0})) << "home";
  EXPECT_EQ(p.dogImage->transform()->localPosition(), engine::Vector3{}) << "the dog's knob never moved";
}

TEST_F(GamePlayPanelTest, BiteItBubble) {
  struct Case {
    const char* name;
    bool winCondition, inGame;
    bool shown;
  } cases[] = {{"lock target in play", false, true, true},
               {"win-condition target", true, true, false},
               {"after the end", false, false, false}};
  GamePlayPanel& p = Open();
  Tap();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* go = engine::SceneManager::GetActiveScene()->CreateRoot("Target");
    LockObjectBase* lock =
        c.winCondition ? go->AddComponent<WinCondition>() : go->AddComponent<LockObjectBase>();
    // The state is set directly, which lets the last case test an ended level without playing one
    // to its end.
    GameControl::Instance()->gameProcess = c.inGame ? GameProcess::InGame : GameProcess::OutGame;
    Messenger::Broadcast(StringMgr::ShowBitIt, lock, Head("Cat"));
    RunFrames(1);
    EXPECT_EQ(Shown(p.CatWant.get()), c.shown);
    EXPECT_FALSE(Shown(p.DogWant.get()));
    if (c.shown) {
      EXPECT_EQ(p.CatNeedImage->sprite, p.BitItSprite);
    }
    // Longer than the bubble's one second, so a shown bubble is gone before the next case begins.
    RunFrames(70);
    EXPECT_FALSE(Shown(p.CatWant.get()));
    // The target is destroyed at once, so the next case does not share the scene with the old one.
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(GamePlayPanelTest, TwoBiteItEventsHalfASecondApartHideOneSecondAfterTheFirst) {
  GamePlayPanel& p = Open();
  Tap();
  engine::GameObject* go = engine::SceneManager::GetActiveScene()->CreateRoot("Post");
  LockObjectBase* lock = go->AddComponent<LockObjectBase>();
  Messenger::Broadcast(StringMgr::ShowBitIt, lock, Head("Cat"));
  RunFrames(30);
  Messenger::Broadcast(StringMgr::ShowBitIt, lock, Head("Cat"));
  // 30 + 26 makes 56 frames, at 60 a second about 0.93 s after the first event and 0.43 s after
  // the second.
  RunFrames(26);  // 0.93 s after the first
  EXPECT_TRUE(Shown(p.CatWant.get()));
  // 64 frames in all. Had the second event restarted the countdown, the bubble would stay up until
  // about frame 90.
  RunFrames(8);  // 1.07 s
  EXPECT_FALSE(Shown(p.CatWant.get())) << "the second event does not extend the first countdown";
  // Reaches frame 104, past the second event's own second as well, so a late reappearance would be
  // caught.
  RunFrames(40);
  EXPECT_FALSE(Shown(p.CatWant.get()));
}

TEST_F(GamePlayPanelTest, SkipVideoClosedWithoutRewardDoesNotSkipOnAnotherPanelsReward) {
  GamePlayPanel& p = Open(4);
  Tap();
  UntilRewardedReady();
  auto* other = engine::GameObject::Create("Claim")->AddComponent<OtherOffer>();
  p.SkipButton->onClick.Invoke();
  ASSERT_TRUE(p.SkipRewardListen);
  RunFrames(10);
  // Hides the video after ten frames, before it has paid out, as a player closing it early would.
  sdk::Mediation::Instance().Hide(sdk::PublisherServices::Instance().rewardedAdUnitId());
  UntilNoAdvert();
  EXPECT_FALSE(p.SkipRewardListen);
  UntilRewardedReady();
  ASSERT_TRUE(SDKManager::Instance()->ShowRewardedAd("4_coinReward"));
  // Raised after the show call but before any frame runs, so it is in place when the reward
  // arrives. The panel's own flag is down by now, so this reward must go to the other offer alone.
  other->listen = true;
  UntilNoAdvert();
  EXPECT_EQ(other->granted, 1);
  EXPECT_EQ(GameControl::Instance()->CurLevel(), 4);
  EXPECT_FALSE(Logged("游戏跳关打点：5"));

  // A watched skip video stores the next level and reports it.
  UntilRewardedReady();
  // The same button after the unpaid try: this time the video runs to its end and the level moves
  // from 4 to 5.
  p.SkipButton->onClick.Invoke();
  UntilNoAdvert();
  EXPECT_EQ(GameControl::Instance()->CurLevel(), 5);
  EXPECT_TRUE(Logged("游戏跳关打点：5"));
}

TEST_F(GamePlayPanelTest, ReplayWithoutAnInterstitialReloadsAtOnceWithOneAfterItCloses) {
  GamePlayPanel& p = Open(3);  // a level that plays its own scene in every A/B group
  Tap();
  p.ReplayButton->onClick.Invoke();  // the interstitials' start-up gate is still shut
  EXPECT_TRUE(Logged("游戏重开打点：3"));
  RunFrames(5);
  // Open drained its own LevelInit, so the one counted here comes from the replay.
  EXPECT_EQ(Count(Lines(), "LevelInit"), 1);
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame);

  // The reload left the game out of play, so a new tap is needed before the second replay.
  Tap();
  SDKManager* sdk = SDKManager::Instance();
  // Both timers are forced to finish, which opens the start-up gate and the interval between
  // interstitials without waiting for them.
  sdk->InterstitialStartTimer.SetFinish();
  sdk->interstitialTimer.SetFinish();
  for (int i = 0; i < 120 && !sdk::Mediation::Instance().IsReady(
                                 sdk::PublisherServices::Instance().interstitialAdUnitId());
       ++i)
    RunFrames(1);
  // Drained just before the click, so the zero below speaks of this replay alone.
  Lines();
  p.ReplayButton->onClick.Invoke();
  ASSERT_TRUE(sdk::Mediation::Instance().showing());
  RunFrames(5);
  EXPECT_EQ(Count(Lines(), "LevelInit"), 0) << "the replay waits for the advert";
  UntilNoAdvert();
  RunFrames(5);
  EXPECT_EQ(Count(Lines(), "LevelInit"), 1);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}
