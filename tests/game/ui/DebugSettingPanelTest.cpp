// The tester's panel: each control on the level it changes, and how a tester reaches it.
#include "game/ui/DebugSettingPanel.h"

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameSetting.h"
#include "game/skins/SkinInfo.h"
#include "game/skins/SkinManager.h"
#include "tests/game/ui/OverlayPanelTest.h"

namespace overlay_test {
namespace {

using engine::PlayerPrefs;

// The level indexes announced ("LevelInit") in these lines.
std::vector<int> LevelInits(const std::vector<nlohmann::json>& lines) {
  // Reads the first argument of each announcement as an integer, keeping order and duplicates, so
  // a level announced twice gives two entries.
  std::vector<int> out;
  for (auto& l : lines)
    if (l["kind"] == "bus" && l["name"] == "LevelInit") out.push_back(l["args"][0]);
  return out;
}

Strings PrefKeys(const std::vector<nlohmann::json>& lines) {
  Strings out;
  // An entry with no key is listed under its operation name instead. That fallback is built even
  // when a key exists, so each prefs line needs an "op".
  for (auto& l : lines)
    if (l["kind"] == "prefs") out.push_back(l.value("key", std::string(l["op"])));
  return out;
}

void TapTimes(const engine::Component* control, int times) {
  for (int i = 0; i < times; ++i) Tap(control);
}

std::string Caption(const char* group) { return std::string("ABTest: \n") + group; }

// One row of the table: the state to start from, the taps, and what must hold before and after
// closing. An empty before is skipped, but act and check are called unconditionally and must be
// set. A null sceneAtClose means that closing must leave the scene alone and announce no level.
struct DebugCase {
  const char* name;
  int storedLevel;
  std::function<void()> before;                   // after the level opened, before the panel
  std::function<void(DebugSettingPanel&)> act;    // taps on the open panel
  std::function<void(DebugSettingPanel&)> check;  // the panel still open
  const char* sceneAtClose;                       // the level scene loaded when it closes, or none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the struct's raw bytes.
void PrintTo(const DebugCase& c, std::ostream* os) { *os << c.name; }

const DebugCase kCases[] = {
    {"AddLevelFrom60LoadsLevel61OnIndex1",
     60,
     {},
     [](DebugSettingPanel& p) { Tap(p.addLevelButton.get()); },
     [](DebugSettingPanel& p) {
       // The level number keeps counting while the scenes wrap round: one tap from 60 gives 61,
       // yet closing loads "Lv 1".
       EXPECT_EQ(p.curLevelText->text, "61");
       EXPECT_EQ(GameControl::Instance()->CurLevel(), 61);
       EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Lv 60") << "not before it closes";
     },
     "Lv 1"},
    {"MinusLevelStopsAt1",
     2,
     {},
     [](DebugSettingPanel& p) { TapTimes(p.minusLevelButton.get(), 2); },
     [](DebugSettingPanel& p) {
       // The first tap goes from 2 to 1 and the second must not go below it. The default of -1 in
       // the next check tells a stored 1 from a missing key.
       EXPECT_EQ(p.curLevelText->text, "1");
       EXPECT_EQ(PlayerPrefs::GetInt(StringMgr::CurLevel, -1), 1);
     },
     "Lv 1"},
    {"NoAdsHidesTheBannerAndKeepsItHidden", 1,
     [] {
       StartPlay();  // play shows the banner
       Frames(60);
       EXPECT_TRUE(sdk::Mediation::Instance().isBannerVisible());
     },
     [](DebugSettingPanel& p) { Tap(p.NoAdsToggle.get()); },
     [](DebugSettingPanel& p) {
       EXPECT_TRUE(p.NoAdsToggle->isOn());
       EXPECT_TRUE(GameSetting::NoAds());
       // Asking for the banner again shows that the setting blocks later requests too, beyond
       // hiding the banner that was up.
       SDKManager::Instance()->ShowBanner();
       Frames(60);
       EXPECT_FALSE(sdk::Mediation::Instance().isBannerVisible());
     },
     nullptr},
    {"StoredNoAdsShowsTheToggleOn", 1, [] { GameSetting::SetNoAds(true); }, [](DebugSettingPanel&) {},
     [](DebugSettingPanel& p) {
       // The setting was stored before the panel was pushed and nothing was tapped, so the toggle
       // has to pick up its state when the panel opens.
       EXPECT_TRUE(p.NoAdsToggle->isOn());
       EXPECT_TRUE(GameSetting::NoAds());
     },
     nullptr},
    {"UnlockSkinsOwnsEverySkin",
     1,
     {},
     [](DebugSettingPanel& p) { Tap(p.UnlockSkinsButton.get()); },
     [](DebugSettingPanel&) {
       const SkinManager* skins = SkinManager::Instance();
       ASSERT_EQ(skins->skinsInfo.size(), 12u);
       for (const SkinInfo& skin : skins->skinsInfo) {
         // Ownership is checked twice: as the flag stored under the skin's ID, and through the
         // manager's own answer.
         EXPECT_EQ(PlayerPrefs::GetInt(skin.ID, 0), 1) << skin.ID;
         EXPECT_TRUE(skins->CheckSkinGot(skin)) << skin.ID;
       }
     },
     nullptr},
    {"AddMoneySetsTheCoinsTo9999", 1, [] { GameSetting::SetCoinCount(40); },
     [](DebugSettingPanel& p) { TapTimes(p.AddMoneyButton.get(), 2); },
     [](DebugSettingPanel&) {
       // Two taps from 40 coins still give 9999, so the button sets the count and does not add to
       // it.
       EXPECT_EQ(GameSetting::CoinCount(), 9999);
       auto* play = engine::GameObject::Find("Canvas/GamePlayPanel(Clone)")->GetComponent<GamePlayPanel>();
       EXPECT_EQ(play->CoinText->text, "9999") << "the coin count is announced";
     },
     nullptr},
    {"CleanWipesTheProgress", 3,
     [] {
       GameSetting::SetCoinCount(300);
       PlayerPrefs::SetInt("001", 1);
       PlayerPrefs::SetInt("FirstCoinReward", 0);
     },
     [](DebugSettingPanel& p) { Tap(p.CleanButton.get()); },
     [](DebugSettingPanel& p) {
       // The level goes from 3 to 1 here, but the row's scene is null: wiping does not make the
       // panel load a level when it closes.
       EXPECT_EQ(GameSetting::CoinCount(), 0);
       EXPECT_FALSE(PlayerPrefs::HasKey("001"));
       // The key was stored as 0, which a read with a default of 0 could not tell from a missing
       // key, hence HasKey.
       EXPECT_FALSE(PlayerPrefs::HasKey("FirstCoinReward"));
       EXPECT_EQ(GameControl::Instance()->CurLevel(), 1);
       EXPECT_EQ(p.curLevelText->text, "1") << "the caption follows the wiped level";
     },
     nullptr},
    {"ABTestOnDefaultShowsNoChange30", 1, [] { PlayerPrefs::SetInt("level_optimized", 1); },
     [](DebugSettingPanel& p) {
       EXPECT_EQ(p.ABTestShowText->text, Caption("Default"));
       Tap(p.ABtestButton.get());
     },
     [](DebugSettingPanel& p) {
       // Starting from a stored 1, the first tap stores 0 and shows NoChange_30; two more taps
       // lead through NoChange_15 back to Default.
       EXPECT_EQ(p.ABTestShowText->text, Caption("NoChange_30"));
       EXPECT_EQ(PlayerPrefs::GetInt("level_optimized", -1), 0);
       Tap(p.ABtestButton.get());
       EXPECT_EQ(p.ABTestShowText->text, Caption("NoChange_15"));
       Tap(p.ABtestButton.get());
       EXPECT_EQ(p.ABTestShowText->text, Caption("Default")) << "three steps come round";
     },
     nullptr},
    {"ABTestOutsideTheGroupsShowsItsNumber", 1, [] { PlayerPrefs::SetInt("level_optimized", 7); },
     [](DebugSettingPanel& p) { Tap(p.ABtestButton.get()); },
     [](DebugSettingPanel& p) {
       EXPECT_EQ(p.ABTestShowText->text, "ABTest: \n7");
       EXPECT_EQ(PlayerPrefs::GetInt("level_optimized", -1), 7) << "an unknown group is left alone";
     },
     nullptr},
    {"LogSwitchChangesNothing",
     3,
     {},
     [](DebugSettingPanel& p) {
       // Drains the log so that the check sees just the preference writes that follow the tap.
       Lines();
       Tap(p.LogSwitchToggle.get());
     },
     [](DebugSettingPanel& p) {
       EXPECT_TRUE(p.LogSwitchToggle->isOn());
       EXPECT_EQ(PrefKeys(Lines()), Strings{});
     },
     nullptr},
};

class DebugSettingPanelTest : public OverlayPanelTest, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebugSettingPanelTest, Control) {
  const DebugCase& c = GetParam();
  ASSERT_NE(Open(c.storedLevel), nullptr);
  if (c.before) c.before();
  auto* p = Push<DebugSettingPanel>("DebugSettingPanel");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->curLevelText->text, std::to_string(c.storedLevel));
  c.act(*p);
  c.check(*p);
  // The name is copied before the panel closes, because closing may replace the active scene. The
  // drain after it limits the later LevelInit list to what closing causes.
  const std::string scene = engine::SceneManager::GetActiveScene()->name();
  Lines();
  Tap(p->CloseButton.get());
  Frames(30);
  EXPECT_FALSE(Shown(p));
  const std::vector<int> announced = LevelInits(Lines());
  if (!c.sceneAtClose) {
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), scene);
    EXPECT_TRUE(announced.empty());
    return;
  }
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), c.sceneAtClose);
  // Comparing whole vectors demands exactly one announcement, carrying the index the controller
  // now reports; a second load would fail here.
  EXPECT_EQ(announced, std::vector<int>{GameControl::Instance()->CurLevelIndex()});
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"}) << "the loaded level is set up";
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Debug, DebugSettingPanelTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DebugPanelEntry : public OverlayPanelTest {};

// In play nothing opens the panel: the in-game panel's debug button is gone. The testing keys do,
// when the program turns them on.
TEST_F(DebugPanelEntry, OnlyTheTestingKeyOpensIt) {
  GamePlayPanel* play = Open();
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->debugButton) << "removed at set-up";
  EXPECT_EQ(engine::GameObject::Find("Canvas/GamePlayPanel(Clone)/debugButton"), nullptr);
  // The pass with the keys off has to come first: once the panel is open it stays on top, and a
  // later pass could not show that the key did nothing.
  for (bool keys : {false, true}) {
    GameControl::keyboardShortcuts = keys;
    engine::Input::QueueKey(engine::KeyCode::D, true);
    RunFrames(1);
    // The release gets its own frame so that the next pass starts with the key up and its press
    // counts as a new one.
    engine::Input::QueueKey(engine::KeyCode::D, false);
    RunFrames(1);
    EXPECT_EQ(Stack().back(), keys ? "DebugSettingPanel" : "GamePlayPanel");
  }
  GameControl::keyboardShortcuts = true;
}

}  // namespace
}  // namespace overlay_test
