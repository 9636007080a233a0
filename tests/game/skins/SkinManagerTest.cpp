#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/rope/RopeRenderer.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/core/LevelSetting.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/UIPanelManager.h"
#include "tests/game/support/GameLevelTest.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// The fixture level (the real systems template and the real pair on a ground) in a scratch copy
// of the game data with the real skin catalogue.
class SkinsTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/assets", {"Systems", "Pets", "Skins", "TempMat", "Icon"},
                   "skins");
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level != engine::LogLevel::Info) problems_.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    GameLevelTest::TearDown();
  }

  static void LoadLevel() {
    engine::SceneManager::LoadScene("Lv 1");
    RunFrames(3);
  }
  static SkinManager& Skins() { return *SkinManager::Instance(); }
  static const SkinInfo& Skin(const std::string& id) {
    const SkinInfo* skin = Skins().FindSkin(id);
    EXPECT_NE(skin, nullptr) << id;
    return *skin;
  }
  // Event log lines since the last call that contain `text`.
  static int Lines(const std::string& text) {
    int n = 0;
    for (auto& line : engine::EventLog::TakeLines())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  static engine::Color CatColor() {
    return engine::GameObject::Find("catNdog/Cat/Model/Head/Skull")
        ->GetComponent<engine::Renderer>()
        ->sharedMaterial()
        ->color;
  }
  static engine::Color RopeColor() {
    return engine::GameObject::Find("catNdog/Rope")
        ->GetComponent<engine::RopeRenderer>()
        ->sharedMaterial()
        ->color;
  }
  static engine::Color MatColor(const std::string& path) {
    return engine::Resources::Load<engine::Material>(path)->color;
  }
  static bool AllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (auto& go : objects)
      if (!go || go->activeSelf() != active) return false;
    return !objects.empty();
  }

  // Problems logged about skins (the advert services log their own start-up lines at times).
  std::vector<std::string> SkinProblems() const {
    std::vector<std::string> out;
    for (auto& p : problems_)
      if (p.find("skin") != std::string::npos || p.find("Skin") != std::string::npos) out.push_back(p);
    return out;
  }

  std::uint64_t sink_ = 0;
  std::vector<std::string> problems_;
};

TEST_F(SkinsTest, FirstRunOwnsAndWearsTheDefaultSkin) {
  LoadLevel();
  EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::SkinInitKey), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("000"), 1);
  EXPECT_EQ(Skins().CurMatSkinID(), "000");
  EXPECT_EQ(Skins().CurModelSkinID(), "");
  EXPECT_GE(Skins().skinsInfo.size(), 12u);
  for (auto& skin : Skins().skinsInfo) EXPECT_NE(skin.Icon(), nullptr) << skin.ID;
  EXPECT_EQ(CatColor(), MatColor("Skins/000/CatMat"));
  EXPECT_EQ(RopeColor(), MatColor("Skins/000/RopeMat"));
  EXPECT_TRUE(SkinProblems().empty()) << SkinProblems().front();
  // A skin recolours the fur and leaves the parts of other materials (eyes, stripes) alone.
  Skins().PutOnSkin(Skin("001"), true);
  EXPECT_EQ(CatColor(), MatColor("Skins/001/CatMat"));
  for (const char* part : {"catNdog/Cat/Model/Body", "catNdog/Dog/Model/Tail"})
    EXPECT_NE(engine::GameObject::Find(part)->GetComponent<engine::Renderer>()->sharedMaterial()->color,
              MatColor("Skins/000/CatMat"))
        << part;
  EXPECT_EQ(engine::GameObject::Find("catNdog/Cat/Model/Head/EyeL")
                ->GetComponent<engine::Renderer>()
                ->sharedMaterial()
                ->color,
            MatColor("Pets/Materials/CatEye"));
}

// Every scene load dresses the pets from the stored IDs: one refresh for the material skin, two
// for a model skin (taken off, then put on).
TEST_F(SkinsTest, EverySceneLoadRedressesFromTheStoredSkins) {
  struct Case {
    std::string mat, model;
    int refreshes;
    std::size_t wholeModels, skinModels;
  };
  for (const Case& c : {Case{"001", "", 1, 0, 0}, Case{"004", "", 1, 2, 0}, Case{"004", "007", 3, 2, 2},
                        Case{"002", "009", 3, 0, 2}, Case{"nope", "", 0, 0, 0}}) {
    SCOPED_TRACE(c.mat + "/" + c.model);
    PlayerPrefs::SetInt(SkinManager::SkinInitKey, 1);
    PlayerPrefs::SetString(StringMgr::CurMatSkinID, c.mat);
    PlayerPrefs::SetString(StringMgr::CurModelSkinID, c.model);
    for (int load = 0; load < 2; ++load) {
      engine::EventLog::TakeLines();
      LoadLevel();
      EXPECT_EQ(Lines("SkinSlotRefresh"), c.refreshes);
      EXPECT_EQ(SkinManager::WholeSkinModes.size(), c.wholeModels);
      EXPECT_EQ(SkinManager::SkinModels.size(), c.skinModels);
      if (c.mat != "nope") {
        EXPECT_EQ(CatColor(), MatColor("Skins/" + c.mat + "/CatMat"));
      }
      // A worn model skin hides the whole-skin models.
      if (c.wholeModels) {
        EXPECT_TRUE(AllActive(SkinManager::WholeSkinModes, c.model.empty()));
      }
      if (c.skinModels) {
        EXPECT_TRUE(AllActive(SkinManager::SkinModels, true));
      }
      EXPECT_EQ(Skins().CurMatSkinID(), c.mat);
      EXPECT_EQ(Skins().CurModelSkinID(), c.model);
    }
  }
}

TEST_F(SkinsTest, ModelSkinsHideAndShowTheWholeSkinModels) {
  LoadLevel();
  Skins().PutOnSkin(Skin("004"), true);
  ASSERT_TRUE(AllActive(SkinManager::WholeSkinModes, true));
  auto whole = SkinManager::WholeSkinModes;
  Skins().PutOnSkin(Skin("007"), true);
  EXPECT_TRUE(AllActive(whole, false));
  auto first = SkinManager::SkinModels;
  Skins().PutOnSkin(Skin("008"), true);
  EXPECT_TRUE(AllActive(first, false));  // the first model skin is dropped
  EXPECT_EQ(SkinManager::SkinModels.size(), 2u);
  // A new material skin under a model skin comes with its whole-skin models hidden.
  Skins().PutOnSkin(Skin("005"), true);
  EXPECT_TRUE(AllActive(SkinManager::WholeSkinModes, false));
  engine::EventLog::TakeLines();
  Skins().PutOffModelSkin();
  EXPECT_EQ(Lines("SkinSlotRefresh"), 1);
  EXPECT_TRUE(AllActive(SkinManager::WholeSkinModes, true));
  EXPECT_TRUE(SkinManager::SkinModels.empty());
  EXPECT_EQ(Skins().CurModelSkinID(), "");
  EXPECT_EQ(Skins().CurMatSkinID(), "005");
}

// A preview dresses the pets without touching what is stored, so the next load restores the
// player's choice.
TEST_F(SkinsTest, PreviewKeepsTheWornSkinsAndTheNextLoadRestoresThem) {
  LoadLevel();
  Skins().PutOnSkin(Skin("004"), true);
  Skins().PutOnSkin(Skin("007"), true);
  engine::EventLog::TakeLines();
  Skins().PutOnSkin(Skin("009"), false);
  Skins().PutOnSkin(Skin("001"), false);
  EXPECT_EQ(Lines("SkinSlotRefresh"), 0);
  EXPECT_EQ(CatColor(), MatColor("Skins/001/CatMat"));
  EXPECT_EQ(Skins().CurModelSkinID(), "007");
  EXPECT_EQ(Skins().CurMatSkinID(), "004");
  // The lucky preview: the next pet init shows the default skin with the offered one.
  Skins().luckySkin = Skin("010");
  Skins().LuckyTryPutOn();
  LoadLevel();
  EXPECT_FALSE(Skins().LuckyInit);
  EXPECT_EQ(CatColor(), MatColor("Skins/000/CatMat"));
  ASSERT_EQ(SkinManager::SkinModels.size(), 2u);
  EXPECT_EQ(SkinManager::SkinModels[0]->name().rfind("Party Hat", 0), 0u);
  EXPECT_EQ(Skins().CurModelSkinID(), "007");
  EXPECT_EQ(Skins().CurMatSkinID(), "004");
  LoadLevel();
  EXPECT_EQ(CatColor(), MatColor("Skins/004/CatMat"));
  ASSERT_EQ(SkinManager::SkinModels.size(), 2u);
  EXPECT_EQ(SkinManager::SkinModels[0]->name().rfind("Top Hat", 0), 0u);
}

TEST_F(SkinsTest, GetNewSkinStoresReportsAndWears) {
  LoadLevel();
  EXPECT_FALSE(Skins().CheckSkinGot(Skin("002")));
  PlayerPrefs::SetInt("002", 2);  // any value but 1 is not owned
  EXPECT_FALSE(Skins().CheckSkinGot(Skin("002")));
  engine::EventLog::TakeLines();
  Skins().GetNewSkin(Skin("002"));
  auto lines = engine::EventLog::TakeLines();
  int unlocks = 0, refreshes = 0;
  for (auto& line : lines) {
    if (line.find("Skin_unlocked") != std::string::npos && line.find("Midnight") != std::string::npos)
      ++unlocks;
    if (line.find("SkinSlotRefresh") != std::string::npos) ++refreshes;
  }
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("002"), 1);
  EXPECT_TRUE(Skins().CheckSkinGot(Skin("002")));
  EXPECT_TRUE(Skins().CheckSkinPutOn(Skin("002")));
  EXPECT_FALSE(Skins().CheckSkinPutOn(Skin("000")));
}

// The lucky sequence [A, B, C]: the first not owned from the stored start index, then a random
// not-owned skin of the catalogue, then none; a decline skips a sequence skin for good.
TEST_F(SkinsTest, LuckySequence) {
  LoadLevel();
  SkinManager& m = Skins();
  const std::vector<std::string> abc{"001", "002", "003"};
  struct Case {
    const char* name;
    std::vector<std::string> owned;
    int storedIndex;
    std::string expect;  // "" none, "*" any not-owned catalogue skin outside the sequence
  };
  std::vector<std::string> allButSix;
  for (auto& s : m.skinsInfo)
    if (s.ID != "006") allButSix.push_back(s.ID);
  std::vector<std::string> all;
  for (auto& s : m.skinsInfo) all.push_back(s.ID);
  for (const Case& c : {Case{"none owned", {}, 0, "001"}, Case{"A owned", {"001"}, 0, "002"},
                        Case{"A and B owned", {"001", "002"}, 0, "003"}, Case{"start at B", {}, 1, "002"},
                        Case{"past the end", {}, 3, "*"}, Case{"sequence owned", abc, 0, "*"},
                        Case{"one left", allButSix, 0, "006"}, Case{"all owned", all, 0, ""}}) {
    SCOPED_TRACE(c.name);
    for (auto& s : m.skinsInfo) PlayerPrefs::DeleteKey(s.ID);
    for (auto& id : c.owned) PlayerPrefs::SetInt(id, 1);
    PlayerPrefs::SetInt(SkinManager::LastLuckySkinIndexKey, c.storedIndex);
    m.LuckySkins = {Skin("001"), Skin("002"), Skin("003")};
    m.luckySkin.reset();
    const SkinInfo* got = m.RandomLuckySkin();
    if (c.expect.empty()) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_FALSE(m.CheckSkinGot(*got));
      if (c.expect != "*") {
        EXPECT_EQ(got->ID, c.expect);
      }
      EXPECT_EQ(m.RandomLuckySkin(), got);  // the offer stands until it is owned
    }
  }
  // Declining B stores the index after it; declining a random offer stores nothing.
  for (auto& s : m.skinsInfo) PlayerPrefs::DeleteKey(s.ID);
  PlayerPrefs::SetInt("001", 1);
  PlayerPrefs::SetInt(SkinManager::LastLuckySkinIndexKey, 0);
  m.luckySkin.reset();
  ASSERT_EQ(m.RandomLuckySkin()->ID, "002");
  m.OnNextLevelButtonClick();  // not declined: nothing happens
  EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey), 0);
  m.LoseTheLuckySkin();
  m.OnNextLevelButtonClick();
  EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey), 2);
  EXPECT_EQ(m.RandomLuckySkin()->ID, "003");
  PlayerPrefs::SetInt(SkinManager::LastLuckySkinIndexKey, 3);
  m.luckySkin.reset();
  ASSERT_NE(m.RandomLuckySkin(), nullptr);
  m.LoseTheLuckySkin();
  m.OnNextLevelButtonClick();
  EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey), 3);
}

// The offer and a decline live in the manager across scene loads (a replay from the win panel);
// only Next applies the decline, and the stored index is where the next search starts.
TEST_F(SkinsTest, DeclinedOfferStandsAcrossLoadsUntilNext) {
  LoadLevel();
  SkinManager& m = Skins();
  ASSERT_EQ(m.LuckySkins.front().ID, "007");
  ASSERT_EQ(m.RandomLuckySkin()->ID, "007");
  m.LoseTheLuckySkin();
  LoadLevel();
  LoadLevel();
  EXPECT_TRUE(m.loseIt);
  EXPECT_EQ(m.RandomLuckySkin()->ID, "007");
  EXPECT_FALSE(PlayerPrefs::HasKey(SkinManager::LastLuckySkinIndexKey));
  m.OnNextLevelButtonClick();
  EXPECT_FALSE(m.loseIt);
  EXPECT_FALSE(m.luckySkin.has_value());
  EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey), 1);
  LoadLevel();
  EXPECT_EQ(m.RandomLuckySkin()->ID, m.LuckySkins[1].ID);
  EXPECT_EQ(m.lastLuckySkinIndex, 1);
}

TEST_F(SkinsTest, EatingLevelRopeFromTempMatWithDefaultFallback) {
  fs::remove(dir_ / "Resources" / "TempMat" / "002 RopeMat.mat.json");
  LoadLevel();
  GameControl::Instance()->levelSetting->EatLevel = true;
  Skins().PutOnSkin(Skin("001"), false);
  EXPECT_EQ(RopeColor(), MatColor("TempMat/001 RopeMat"));
  EXPECT_TRUE(SkinProblems().empty());
  Skins().PutOnSkin(Skin("002"), false);
  EXPECT_EQ(RopeColor(), MatColor("Skins/000/RopeMat"));
  ASSERT_EQ(SkinProblems().size(), 1u);
  EXPECT_NE(SkinProblems()[0].find("TempMat/002 RopeMat"), std::string::npos);
  // Outside an eating level a skin without a rope material keeps the default rope.
  GameControl::Instance()->levelSetting->EatLevel = false;
  Skins().PutOnSkin(Skin("003"), false);
  EXPECT_EQ(RopeColor(), MatColor("Skins/000/RopeMat"));
  EXPECT_EQ(CatColor(), MatColor("Skins/003/CatMat"));
}

TEST_F(SkinsTest, BadOrRepeatedRecordsAreLeftOutAndTheRestLoads) {
  LoadLevel();
  std::ofstream(dir_ / "Resources" / "Skins" / "SkinData.json") << R"([{"SkinName": "Plain", "ID": "000"},
             {"SkinName": "Broken", "ID": "001", "CoinCost": "lots"},
             {"SkinName": "Twin", "ID": "000"},
             {"SkinName": "Hat", "ID": "007", "skinType": "SkinModel"},
             {"SkinName": "Nameless"}])";
  engine::Resources::UnloadAll();
  problems_.clear();
  Skins().LoadCatalogue();
  ASSERT_EQ(Skins().skinsInfo.size(), 2u);
  EXPECT_EQ(Skins().skinsInfo[0].SkinName, "Plain");
  EXPECT_EQ(Skins().skinsInfo[1].ID, "007");
  int named = 0;
  for (auto& p : problems_) named += p.find("SkinData.json") != std::string::npos;
  EXPECT_GE(named, 3) << problems_.size();
  bool broken = false, twin = false;
  for (auto& p : problems_) {
    broken |= p.find("/1/CoinCost") != std::string::npos;
    twin |= p.find("000 repeated") != std::string::npos;
  }
  EXPECT_TRUE(broken);
  EXPECT_TRUE(twin);
}

TEST_F(SkinsTest, CleanDataDeletesEveryCatalogueKey) {
  LoadLevel();
  for (auto& s : Skins().skinsInfo) PlayerPrefs::SetInt(s.ID, 1);
  Skins().PutOnSkin(Skin("007"), true);
  GameControl::Instance()->CleanData();
  for (auto& s : Skins().skinsInfo) EXPECT_FALSE(PlayerPrefs::HasKey(s.ID)) << s.ID;
  EXPECT_FALSE(PlayerPrefs::HasKey(SkinManager::SkinInitKey));
  EXPECT_EQ(Skins().CurModelSkinID(), "007");
}

}  // namespace
