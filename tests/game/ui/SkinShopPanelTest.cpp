// The skin shop from its real template, opened from the in-game panel of a fixture level over a
// fixture stage (cameras and the pair), with the real systems, catalogue and pair; adverts from
// quick stand-ins.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/jobs/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tap.h"
#include "engine/ui/Text.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/GamePlayPanel.h"
#include "game/ui/SkinShopPanel.h"
#include "game/ui/SkinShopSlot.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Short delays keep the number of frames a test must run small: the 0.1 s before start is 6 frames
// of 1/60 s. Only whether the rewarded advert pays out is left to the caller.
sdk::MediationConfig QuickAdverts(bool rewardEarned) {
  sdk::MediationConfig c;
  c.initDelay = 0.1f;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, rewardEarned};
  c.banner = {1.0f, 0.1f, 0.0f, 0.0f, false};
  return c;
}

// The catalogue, in shop order: 000 to 006 are material skins, 007 to 011 model skins.
struct Skin {
  // Index into the panel's skinSlots, which is also the record's place in the catalogue; Worn()
  // reports the same numbers.
  int slot;
  // Also the PlayerPrefs key of ownership: a test that stores 1 under it owns the skin without
  // buying it.
  const char* id;
};
// The prices repeat the catalogue's, and the tests' coin counts are worked out from them: 120
// coins less 100 for this skin leave the 20 expected after the shop closes. A price changed in the
// data has to be changed in those tests too.
constexpr Skin kSnowball{1, "001"};    // coins, 100
constexpr Skin kMidnight{2, "002"};    // coins, 200
constexpr Skin kCalico{3, "003"};      // video
constexpr Skin kBumblebee{5, "005"};   // video
constexpr Skin kTopHat{7, "007"};      // model, coins, 150
constexpr Skin kCoolShades{8, "008"};  // model, video

// A test calls Start first, which prepares the level's files, the adverts and the error sink, then
// OpenShop, which loads a level and fills gamePlay_ and shop_. SlotOf, Click and Worn use shop_
// unchecked, so they come after both.
class SkinShopPanelTest : public testing_support::GameLevelTest {
 protected:
  // The sink captures this, so it is removed before the fixture goes; being removed first, it also
  // collects nothing that is logged while the scenes and services shut down.
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    GameLevelTest::TearDown();
  }

  // The fixture level (as levels 1 to 3) and the real stage; `catalogue` may change the skin
  // records before anything reads them.
  void Start(const sdk::MediationConfig& adverts = QuickAdverts(true),
             const std::function<void(Json&)>& catalogue = {}) {
    // Delegates and tweens are global, so those left by an earlier test in this program would act
    // on this one.
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/shop",
                   {"Systems", "Pets", "UI", "Skins", "TempMat", "Icon", "UIPanelTypeJson.json"}, "shop",
                   [&](const fs::path& dir) {
                     for (const char* n : {"Lv 2", "Lv 3"})
                       fs::copy_file(dir / "Scenes/Lv 1.scene.json",
                                     dir / "Scenes" / (std::string(n) + ".scene.json"));
                     if (!catalogue) return;
                     const fs::path file = dir / "Resources/Skins/SkinData.json";
                     // The input stream is a temporary that closes at the end of this statement,
                     // so the same file can be opened for writing below.
                     Json records = Json::parse(std::ifstream(file));
                     catalogue(records);
                     std::ofstream(file) << records.dump();
                   });
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    sdk::Mediation::Instance().UseConfig(adverts);
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      // Errors that start with "Mediation" are not collected, so a test can run with adverts that
      // cannot be had. The text is only a view and is copied into a string to outlast the call.
      if (level == engine::LogLevel::Error && !text.starts_with("Mediation")) errors_.emplace_back(text);
    });
  }

  // Level `level` before play with `coins`, then its shop button: the stage loads under the shop.
  SkinShopPanel& OpenShop(int level = 3, int coins = 0) {
    // The level and the coins are stored before the scene loads, so the in-game panel starts with
    // them.
    engine::PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    GameSetting::SetCoinCount(coins);
    engine::SceneManager::LoadScene("Lv " + std::to_string(level));
    RunFrames(30);
    gamePlay_ = FindPanel<GamePlayPanel>("GamePlayPanel");
    EXPECT_NE(gamePlay_, nullptr);
    if (gamePlay_) gamePlay_->ShopButton->onClick.Invoke();
    // The stage has not loaded yet when the click returns; these frames bring it in under the
    // shop.
    RunFrames(3);
    shop_ = FindPanel<SkinShopPanel>("SkinShopPanel");
    EXPECT_NE(shop_, nullptr);
    // Turns the errors collected so far into failures. A test that also cares about later ones
    // repeats this loop at its end, as TearDown does not report them.
    for (auto& e : errors_) ADD_FAILURE() << e;
    // Empties the log, so a test's first Lines() holds only what the test itself caused.
    Lines();
    return *shop_;
  }
  // The name is the template's plus the suffix of a clone. Null when there is no such object or it
  // lacks the component.
  template <class P>
  static P* FindPanel(const std::string& type) {
    engine::GameObject* go = engine::GameObject::Find("Canvas/" + type + "(Clone)");
    return go ? go->GetComponent<P>() : nullptr;
  }
  // at() throws on a slot number past the end instead of reading beyond the list.
  SkinShopSlot& SlotOf(Skin s) { return *shop_->skinSlots.at(static_cast<std::size_t>(s.slot)); }
  // Runs one frame after the click. A test that has to see the state at the very moment of the
  // click invokes the button itself.
  void Click(Skin s) {
    SlotOf(s).SlotButton->onClick.Invoke();
    RunFrames(1);
  }
  // The found record is dereferenced unchecked, so the id must be in the catalogue as Start left
  // it.
  static const SkinInfo& Info(Skin s) { return *SkinManager::Instance()->FindSkin(s.id); }
  static bool Owned(Skin s) { return SkinManager::Instance()->CheckSkinGot(Info(s)); }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Slot indexes whose worn mark shows.
  std::vector<int> Worn() const {
    // Comes out in rising slot order, so an expected list names the material skin (0 to 6) before
    // the model skin (7 to 11).
    std::vector<int> out;
    for (std::size_t i = 0; i < shop_->skinSlots.size(); ++i)
      if (Shown(shop_->skinSlots[i]->SelectedImage.get())) out.push_back(static_cast<int>(i));
    return out;
  }
  // Returns after two frames when no advert is up. It gives up after 600 frames, 10 s of game
  // time, without failing, so an advert that never closes shows in the caller's own checks. The
  // last two frames leave time for what follows the closing.
  static void UntilNoAdvert() {
    for (int i = 0; i < 600 && sdk::Mediation::Instance().showing(); ++i) RunFrames(1);
    RunFrames(2);
  }
  // An advert has to load before a click can show it. This waits at most 120 frames, 2 s of game
  // time, and also gives up without failing.
  static void UntilRewardedReady() {
    for (int i = 0; i < 120 && !sdk::Mediation::Instance().IsReady(
                                   sdk::PublisherServices::Instance().rewardedAdUnitId());
         ++i)
      RunFrames(1);
  }
  // The log lines of one kind since the last call.
  static std::vector<Json> Lines(const std::string& kind = "") {
    std::vector<Json> out;
    // Taking the lines empties the log of every kind, not only the one asked for. A test that
    // looks at several kinds therefore takes them all once and passes the result to the filters
    // below.
    for (auto& line : engine::EventLog::TakeLines()) {
      Json j = Json::parse(line);
      if (kind.empty() || j["kind"] == kind) out.push_back(j);
    }
    return out;
  }
  // In this and the next two filters the kind is tested first: operator[] on a const Json needs
  // the key to exist, so the other fields are read only from lines of the kind that carries them.
  static int BusCount(const std::vector<Json>& lines, const std::string& name) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const Json& j) { return j["kind"] == "bus" && j["name"] == name; }));
  }
  static std::vector<std::string> Unlocks(const std::vector<Json>& lines) {
    std::vector<std::string> out;
    for (const Json& j : lines)
      if (j["kind"] == "analytics" && j["name"] == "Skin_unlocked") out.push_back(j["params"]["SkinName"]);
    return out;
  }
  // Placements in the order in which the adverts were shown; the format keeps interstitials and
  // banners out.
  static std::vector<std::string> RewardedPlacements(const std::vector<Json>& lines) {
    std::vector<std::string> out;
    for (const Json& j : lines)
      if (j["kind"] == "ad" && j["op"] == "show" && j["format"] == "rewarded") out.push_back(j["placement"]);
    return out;
  }

  std::uint64_t sink_ = 0;
  std::vector<std::string> errors_;
  // Set by OpenShop alone. Tests go on using it after the shop has closed and the level has loaded
  // afresh, so it relies on the in-game panel outliving the level's scene.
  GamePlayPanel* gamePlay_ = nullptr;
  SkinShopPanel* shop_ = nullptr;
};

}  // namespace

TEST_F(SkinShopPanelTest, OpensOverTheStageWithEverySkinItsIconAndItsBadge) {
  Start();
  SkinShopPanel& shop = OpenShop();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "ShopScene");
  EXPECT_EQ(UIPanelManager::Instance().StackNames(),
            (std::vector<std::string>{"GamePlayPanel", "SkinShopPanel"}));
  const auto& catalogue = SkinManager::Instance()->skinsInfo;
  // The loop below uses one index for both lists, so a wrong count has to stop the test here.
  ASSERT_EQ(shop.skinSlots.size(), 12u);
  ASSERT_EQ(catalogue.size(), 12u);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const SkinInfo& skin = catalogue[i];
    SCOPED_TRACE(skin.ID);
    SkinShopSlot& slot = *shop.skinSlots[i];
    ASSERT_TRUE(slot.curSkin.has_value());
    EXPECT_EQ(slot.curSkin->ID, skin.ID);
    ASSERT_NE(slot.IconImage->sprite, nullptr);
    EXPECT_EQ(slot.IconImage->sprite, skin.Icon());
    // On a first run only the default skin is owned. An unowned skin shows the badge of its own
    // way of being got and not the other; an owned one shows neither.
    const bool owned = skin.ID == "000";
    EXPECT_EQ(Shown(slot.BuyGet.get()), !owned && skin.getWay == GetWay::CoinBuy);
    EXPECT_EQ(Shown(slot.WatchGet.get()), !owned && skin.getWay == GetWay::WatchAd);
    if (skin.getWay == GetWay::CoinBuy) {
      EXPECT_EQ(slot.BuyGet->GetComponentsInChildren<engine::Text>(true).front()->text,
                std::to_string(skin.CoinCost));
    }
  }
  EXPECT_EQ(Worn(), std::vector<int>{0}) << "first run: the default skin is worn";
  EXPECT_FALSE(Shown(shop.CoinNotEnoughImage.get()));
}

TEST_F(SkinShopPanelTest, TappingWearsOwnedSkinsBuysWhatTheCoinsReachAndNothingElse) {
  constexpr Skin kRoyalGold{4, "004"};  // coins, 500
  struct Case {
    const char* name;
    Skin skin;
    int coins;
    bool ownedBefore;
    bool owned;
    int coinsAfter;
  } cases[] = {
      {"one coin short", kSnowball, 99, false, false, 99},
      {"exactly the price", kMidnight, 200, false, true, 0},
      {"more than enough", kRoyalGold, 650, false, true, 150},
      {"owned: worn for free", kSnowball, 0, true, true, 0},
      {"a model skin, on top of the material one", kTopHat, 150, false, true, 0},
  };
  Start();
  SkinShopPanel& shop = OpenShop();
  int material = 0;  // the slot of the worn material skin
  // The cases share one shop and build on each other. Snowball, refused at 99 coins, is worn for
  // free in the fourth case, and that leaves slot 1 as the material skin, so the hat in the last
  // case must give the marks {1, 7}.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSetting::SetCoinCount(c.coins);
    // Grants the skin directly, so no purchase and no unlock event come before the click.
    if (c.ownedBefore) engine::PlayerPrefs::SetInt(c.skin.id, 1);
    Lines();
    Click(c.skin);
    const auto lines = Lines();
    EXPECT_EQ(Owned(c.skin), c.owned);
    EXPECT_EQ(GameSetting::CoinCount(), c.coinsAfter);
    EXPECT_EQ(Shown(shop.CoinNotEnoughImage.get()), !c.owned) << "the notice shows exactly when short";
    // An unlock is reported only when this click gained the skin: not when it was refused and not
    // when it was owned before.
    EXPECT_EQ(Unlocks(lines), c.owned && !c.ownedBefore ? std::vector<std::string>{Info(c.skin).SkinName}
                                                        : std::vector<std::string>{});
    const bool model = Info(c.skin).skinType == SkinType::SkinModel;
    if (c.owned && !model) material = c.skin.slot;
    // Two marks are expected only for the model skin. It is the last case, so no later one has to
    // allow for a hat still worn.
    const std::vector<int> worn =
        c.owned && model ? std::vector<int>{material, c.skin.slot} : std::vector<int>{material};
    EXPECT_EQ(Worn(), worn);
    if (c.owned) {
      EXPECT_FALSE(Shown(SlotOf(c.skin).BuyGet.get())) << "the price goes once the skin is owned";
      // Each kind keeps its own current id, so putting on a hat must not replace the material
      // skin's.
      EXPECT_EQ(model ? SkinManager::Instance()->CurModelSkinID() : SkinManager::Instance()->CurMatSkinID(),
                c.skin.id);
    } else {
      EXPECT_TRUE(Shown(SlotOf(c.skin).BuyGet.get()));
    }
    // 70 frames are about 1.17 s and the notice stays for one. Without the wait, the notice from
    // the first case would still show in the second, which expects none.
    RunFrames(70);  // past any notice
  }
}

TEST_F(SkinShopPanelTest, TappingTheWornSkinDoesNothingNotEvenARefresh) {
  Start();
  OpenShop(3, 1000);
  // The default skin is already on when the shop opens. With 1000 coins in hand, a charge made by
  // mistake would show in the count below.
  Click({0, "000"});
  const auto lines = Lines();
  EXPECT_EQ(BusCount(lines, "SkinSlotRefresh"), 0);
  EXPECT_TRUE(Lines("prefs").empty());
  EXPECT_EQ(GameSetting::CoinCount(), 1000);
}

TEST_F(SkinShopPanelTest, WearingAnotherModelSkinHidesTheFirstOnesModelsAndMovesTheMark) {
  Start();
  OpenShop(3, 400);
  Click(kTopHat);
  // Two models for one skin, one for each of the pair.
  ASSERT_EQ(SkinManager::SkinModels.size(), 2u);
  // A copy, because the static list holds the next skin's models after the second click; the hats
  // can then be reached only through this one.
  const std::vector<engine::Ref<engine::GameObject>> hat = SkinManager::SkinModels;
  // Cool Shades is a video skin; owning it beforehand lets the click wear it at once with no
  // advert in between.
  engine::PlayerPrefs::SetInt(kCoolShades.id, 1);
  Click(kCoolShades);
  EXPECT_EQ(Worn(), (std::vector<int>{0, kCoolShades.slot}));
  for (auto& go : hat) EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(SkinManager::SkinModels.size(), 2u);
}

TEST_F(SkinShopPanelTest, NoticeSlidesInFromBelowAndStaysOneSecondAfterTheLastShortPurchase) {
  Start();
  SkinShopPanel& shop = OpenShop(3, 10);
  engine::Transform* notice = shop.CoinNotEnoughImage->transform();
  // Not through Click, which would run a frame and let the notice move off its starting place
  // before the check.
  SlotOf(kSnowball).SlotButton->onClick.Invoke();
  EXPECT_NEAR(notice->localPosition().y, -800, 1e-3) << "starts 800 below its place";
  // 21 frames are 0.35 s, just past the 0.3 s slide.
  RunFrames(21);
  EXPECT_NEAR(notice->localPosition().y, 0, 1e-3) << "in place after 0.3 s";
  RunFrames(9);  // 0.5 s after the first
  SlotOf(kMidnight).SlotButton->onClick.Invoke();
  EXPECT_NEAR(notice->localPosition().y, -800, 1e-3) << "the second restarts the slide";
  // This is the point that tells the two timers apart: had the first purchase's second kept
  // running, the notice would have gone 0.35 s ago.
  RunFrames(51);  // 0.85 s after the second, 1.35 s after the first
  EXPECT_TRUE(Shown(shop.CoinNotEnoughImage.get()));
  RunFrames(12);  // 1.05 s after the second
  EXPECT_FALSE(Shown(shop.CoinNotEnoughImage.get()));
  EXPECT_EQ(GameSetting::CoinCount(), 10);
  EXPECT_FALSE(Owned(kSnowball));
  EXPECT_FALSE(Owned(kMidnight));
}

TEST_F(SkinShopPanelTest, VideoUnlocksOnlyTheSlotThatAskedAndOnlyWhenItPaysOut) {
  struct Case {
    const char* name;
    Skin asked, other;
    bool rewardEarned;
  } cases[] = {{"closed without the reward", kCalico, kBumblebee, false},
               {"watched to the end", kBumblebee, kCalico, true}};
  Start();
  OpenShop();
  // The order matters. The first case gains nothing, so Calico is still unowned when it serves as
  // the other slot in the second. The other way round, Bumblebee would already be owned and worn,
  // and the first case's checks would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::Mediation::Instance().UseConfig(QuickAdverts(c.rewardEarned));
    // The configuration has just been replaced, so the click waits until a rewarded advert is
    // ready under it.
    UntilRewardedReady();
    Lines();
    Click(c.asked);
    // The reward message names no slot; this flag is what ties it to the slot that asked.
    EXPECT_TRUE(SlotOf(c.asked).RewardListen);
    EXPECT_FALSE(SlotOf(c.other).RewardListen);
    UntilNoAdvert();
    const auto lines = Lines();
    EXPECT_EQ(RewardedPlacements(lines), std::vector<std::string>{"SkinShop_Skin" + Info(c.asked).SkinName});
    EXPECT_EQ(Owned(c.asked), c.rewardEarned);
    EXPECT_EQ(Worn(), c.rewardEarned ? std::vector<int>{c.asked.slot} : std::vector<int>{0});
    EXPECT_EQ(Shown(SlotOf(c.asked).WatchGet.get()), !c.rewardEarned);
    EXPECT_FALSE(Owned(c.other)) << "never another slot's skin";
    // Must be cleared with or without a reward. Left set after a video that did not pay out, it
    // would let the broadcast below grant the skin.
    EXPECT_FALSE(SlotOf(c.asked).RewardListen);
    // A later reward from some other offer grants nothing here.
    Messenger::Broadcast(StringMgr::GetReward);
    EXPECT_EQ(Owned(c.asked), c.rewardEarned);
    EXPECT_FALSE(Owned(c.other));
  }
}

TEST_F(SkinShopPanelTest, NoVideoToShowLeavesTheSlotNotWaiting) {
  sdk::MediationConfig none = QuickAdverts(true);
  // With a fill rate of 0 no rewarded advert ever becomes ready, so the click has nothing to show.
  none.rewarded.fillRate = 0;
  Start(none);
  OpenShop();
  Click(kCalico);
  // The slot must have given up its wait by now, or the reward broadcast next, which belongs to no
  // offer of this shop, would unlock Calico.
  EXPECT_FALSE(SlotOf(kCalico).RewardListen);
  Messenger::Broadcast(StringMgr::GetReward);
  EXPECT_FALSE(Owned(kCalico));
}

TEST_F(SkinShopPanelTest, TakeOffStoresNoModelSkinAndRefreshesEvenWithNoneWorn) {
  Start();
  SkinShopPanel& shop = OpenShop(3, 150);
  struct Case {
    const char* name;
    bool wearHat;
  } cases[] = {{"a hat worn", true}, {"nothing to take off", false}};
  // The second case depends on the first: its take-off leaves no model skin on. The 150 coins pay
  // for the hat exactly once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wearHat) Click(kTopHat);
    Lines();
    ASSERT_TRUE(engine::ui::Tap("Canvas/SkinShopPanel(Clone)/CleanModelButton"));
    RunFrames(2);
    const auto lines = Lines();
    EXPECT_GE(BusCount(lines, "SkinSlotRefresh"), 1);
    // Looks for the write in the log rather than reading the stored value: the second case begins
    // with no model skin stored, so the value alone could not show that it was written again.
    const bool stored = std::any_of(lines.begin(), lines.end(), [](const Json& j) {
      return j["kind"] == "prefs" && j["key"] == "CurModelSkinID" && j["value"] == "";
    });
    EXPECT_TRUE(stored);
    EXPECT_EQ(Worn(), std::vector<int>{0});
    EXPECT_TRUE(SkinManager::SkinModels.empty());
  }
  EXPECT_TRUE(Owned(kTopHat)) << "taken off, still owned";
  EXPECT_FALSE(Shown(shop.CoinNotEnoughImage.get()));
}

// A catalogue of `skins` records: the real ones cut short, or more made from the second one.
static void Resize(Json& records, std::size_t skins) {
  while (records.size() > skins) records.erase(records.end() - 1);
  // Numbering goes on from the last real id, 011: asking for 14 records adds 012 and 013. A list
  // that was cut short is already at its size and skips the loop.
  for (int n = 12; records.size() < skins; ++n) {
    // A copy of the whole record, so everything except the id and the name, the price included, is
    // the second skin's.
    Json extra = records[1];
    extra["ID"] = "0" + std::to_string(n);
    extra["SkinName"] = "Extra " + std::to_string(n);
    records.push_back(extra);
  }
}

TEST_F(SkinShopPanelTest, SlotsBeyondTheCatalogueAreHidden) {
  Start(QuickAdverts(true), [](Json& records) { Resize(records, 10); });
  SkinShopPanel& shop = OpenShop();
  ASSERT_EQ(shop.skinSlots.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    // Ten records for twelve slots: slots 0 to 9 show a skin, while 10 and 11 are hidden and hold
    // none.
    EXPECT_EQ(Shown(shop.skinSlots[i].get()), i < 10) << i;
    EXPECT_EQ(shop.skinSlots[i]->curSkin.has_value(), i < 10) << i;
  }
}

TEST_F(SkinShopPanelTest, SkinsBeyondTheSlotsAreNotOffered) {
  Start(QuickAdverts(true), [](Json& records) { Resize(records, 14); });
  SkinShopPanel& shop = OpenShop();
  ASSERT_EQ(SkinManager::Instance()->skinsInfo.size(), 14u);
  ASSERT_EQ(shop.skinSlots.size(), 12u);
  for (auto& slot : shop.skinSlots) {
    EXPECT_TRUE(Shown(slot.get()));
    // The slots are filled from the front of the catalogue, so the two added records at its end
    // are the ones left out.
    EXPECT_NE(slot->curSkin->ID, "012");
    EXPECT_NE(slot->curSkin->ID, "013");
  }
}

TEST_F(SkinShopPanelTest, ClosingReturnsToAFreshLevelWithTheCameraModeItLeftAndTheSkinOn) {
  Start();
  SkinShopPanel& shop = OpenShop(3, 120);
  auto* camera = engine::FindObjectOfType<CameraControl>();
  ASSERT_NE(camera, nullptr) << "the stage has its own cameras";
  EXPECT_EQ(shop.lastCamera, CameraType::CM_TopView) << "the level's mode when the shop opened";
  Click(kSnowball);
  // The shop scrolls back to the top at every opening.
  shop.content->SetAnchoredPosition({0, 300});
  ASSERT_TRUE(engine::ui::Tap("Canvas/SkinShopPanel(Clone)/CloseButton"));
  RunFrames(5);
  const auto lines = Lines();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Lv 3");
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), std::vector<std::string>{"GamePlayPanel"});
  EXPECT_EQ(BusCount(lines, "LevelInit"), 1) << "the level starts afresh";
  EXPECT_FALSE(Shown(&shop));
  // Looked up again, because the controller found before belonged to the stage and the level has
  // its own.
  camera = engine::FindObjectOfType<CameraControl>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->curCameraType, CameraType::CM_TopView);
  EXPECT_EQ(engine::GameObject::Find("(singleton) CameraControl"), nullptr)
      << "no stray camera controller outlives the stage";
  EXPECT_EQ(SkinManager::Instance()->CurMatSkinID(), "001");
  EXPECT_EQ(GameSetting::CoinCount(), 20);
  EXPECT_EQ(gamePlay_->CoinText->text, "20");
  // Again: the same panel object, its slots bound once, scrolled back to the top.
  gamePlay_->ShopButton->onClick.Invoke();
  RunFrames(3);
  EXPECT_EQ(FindPanel<SkinShopPanel>("SkinShopPanel"), &shop);
  EXPECT_EQ(shop.content->anchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_EQ(Worn(), std::vector<int>{kSnowball.slot});
  for (auto& e : errors_) ADD_FAILURE() << e;
}

// The panel's refresh goes out before its slots listen; they refresh themselves as they show, so
// the marks are right at once, before any stage dresses pets.
TEST_F(SkinShopPanelTest, ReopenedShopShowsTheSkinsWornSinceAtOnce) {
  Start();
  SkinShopPanel& shop = OpenShop(3);
  shop.CloseButton->onClick.Invoke();
  RunFrames(5);
  engine::PlayerPrefs::SetInt(kMidnight.id, 1);
  // Worn while the shop is closed, so the marks it last showed are out of date: slot 0 then, slot
  // 2 now.
  SkinManager::Instance()->PutOnSkin(Info(kMidnight), true);
  // No frame is run after this click, so the checks below see what the opening itself has set.
  gamePlay_->ShopButton->onClick.Invoke();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Lv 3") << "the stage is still to load";
  EXPECT_EQ(Worn(), std::vector<int>{kMidnight.slot});
  EXPECT_FALSE(Shown(SlotOf(kMidnight).BuyGet.get()));
}
