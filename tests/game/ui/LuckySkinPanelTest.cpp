// The lucky-skin panel from its real template over the real "ShopScene", opened from the pets'
// fixture level with the real systems; adverts come from quick stand-ins. The in-game panel stands
// in for the win panel that opens it in the game: it is the panel under it on the stack.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/LuckySkinPanel.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using Strings = std::vector<std::string>;

namespace {

sdk::MediationConfig QuickAdverts() {
  sdk::MediationConfig c;
  c.initDelay = 0.1f;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, true};
  c.banner = {1.0f, 0.1f, 0.0f, 0.0f, false};
  return c;
}

constexpr int kFps = 60;

class LuckySkinPanelTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    StartGameLevel(
        TETHERED_TEST_DATA_DIR "/../pets/data/assets",
        {"Systems", "Pets", "UI", "Skins", "TempMat", "Icon", "UIPanelTypeJson.json"}, "lucky",
        [](const fs::path& dir) {
          fs::copy_file(fs::path(TETHERED_ASSETS_DIR) / "Scenes/ShopScene.scene.json",
                        dir / "Scenes/ShopScene.scene.json", fs::copy_options::overwrite_existing);
          // A level has its own camera modes and camera group, as every level of the game
          // does; this one plays in the top view.
          nlohmann::json level;
          std::ifstream(dir / "Scenes/Lv 1.scene.json") >> level;
          auto cam = [](const char* name) {
            return nlohmann::json{{"name", name}, {"components", {{{"type", "VirtualCamera"}}}}};
          };
          level["objects"].push_back({{"name", "Cameras"},
                                      {"components", {{{"type", "CameraControl"}}}},
                                      {"children", {cam("CM_LookFocus"), cam("CM_TopView")}}});
          level["objects"].push_back({{"name", "TargetGroup"}, {"components", {{{"type", "TargetGroup"}}}}});
          for (auto& o : level["objects"])
            if (o.value("name", "") == "LevelSetting") o["components"][0]["cameraType"] = "CM_TopView";
          std::ofstream(dir / "Scenes/Lv 1.scene.json") << level.dump();
          nlohmann::json build = {{"scenes", {"Mends", "ShopScene"}}};
          for (int n = 1; n <= 6; ++n) {
            const std::string name = "Lv " + std::to_string(n);
            if (n > 1) fs::copy_file(dir / "Scenes/Lv 1.scene.json", dir / "Scenes" / (name + ".scene.json"));
            build["scenes"].push_back(name);
          }
          std::ofstream(dir / "Config/build.json") << build.dump();
        });
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    sdk::Mediation::Instance().UseConfig(QuickAdverts());
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      logs_.emplace_back(text);
      if (level == engine::LogLevel::Error && !text.starts_with("Mediation")) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    GameLevelTest::TearDown();
  }

  // The stored level opens on the fixture scene with its panel; the rewarded video is loaded.
  void OpenLevel(int level = 3) {
    PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    engine::SceneManager::LoadScene("Lv " + std::to_string(level));
    RunFrames(30);
    UntilRewardedReady();
    ASSERT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
    Lines();
  }
  // Pushes the panel as the full lucky bar does and lets the stage scene load.
  LuckySkinPanel& Push() {
    UIPanelManager::Instance().PushPanel("LuckySkinPanel");
    RunFrames(3);
    engine::GameObject* go = engine::GameObject::Find("Canvas/LuckySkinPanel(Clone)");
    EXPECT_NE(go, nullptr) << "no lucky-skin panel";
    panel_ = go ? go->GetComponent<LuckySkinPanel>() : nullptr;
    EXPECT_NE(panel_, nullptr);
    for (auto& e : errors_) ADD_FAILURE() << e;
    return *panel_;
  }
  static void UntilRewardedReady() {
    for (int i = 0; i < 600 && !sdk::Mediation::Instance().IsReady(Rewarded()); ++i) RunFrames(1);
  }
  static void UntilNoAdvert() {
    for (int i = 0; i < 600 && sdk::Mediation::Instance().showing(); ++i) RunFrames(1);
    RunFrames(3);
  }
  static std::string Rewarded() { return sdk::PublisherServices::Instance().rewardedAdUnitId(); }
  // Bus event names since the last call.
  static Strings Lines() {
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
    return std::find(logs_.begin(), logs_.end(), text) != logs_.end();
  }
  static SkinManager& Skins() { return *SkinManager::Instance(); }
  static const SkinInfo& Skin(const std::string& id) {
    const SkinInfo* skin = Skins().FindSkin(id);
    EXPECT_NE(skin, nullptr) << id;
    return *skin;
  }
  static std::string SceneName() { return engine::SceneManager::GetActiveScene()->name(); }
  static engine::Canvas* MainCanvas() {
    return engine::GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
  }
  static engine::Color CatColor() {
    return engine::GameObject::Find("catNdog/Cat/Model/Head/Skull")
        ->GetComponent<engine::Renderer>()
        ->sharedMaterial()
        ->color;
  }
  static engine::Color MatColor(const std::string& path) {
    return engine::Resources::Load<engine::Material>(path)->color;
  }
  // The name of the cat's model-skin copy, "" without one.
  static std::string CatModel() {
    if (SkinManager::SkinModels.empty() || !SkinManager::SkinModels[0]) return "";
    return SkinManager::SkinModels[0]->name();
  }
  static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  std::uint64_t sink_ = 0;
  Strings logs_, errors_;
  LuckySkinPanel* panel_ = nullptr;
};

}  // namespace

// The first offer of the sequence is the Top Hat (a model skin): the stage shows it on the pets in
// the default skin, without storing anything, through the camera and canvas set for the preview.
TEST_F(LuckySkinPanelTest, OpensOnTheStageWithTheOfferWorn) {
  OpenLevel();
  Skins().PutOnSkin(Skin("002"), true);
  Skins().PutOnSkin(Skin("009"), true);
  LuckySkinPanel& p = Push();
  EXPECT_EQ(SceneName(), "ShopScene");
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), (Strings{"GamePlayPanel", "LuckySkinPanel"}));
  ASSERT_TRUE(p.luckySkin.has_value());
  EXPECT_EQ(p.luckySkin->ID, "007");
  EXPECT_TRUE(Shown(&p));
  EXPECT_FALSE(p.hideNow);
  EXPECT_EQ(p.LuckySkinImageShow->sprite, Skin("007").Icon());
  EXPECT_NE(p.LuckySkinImageShow->sprite, nullptr);

  EXPECT_FALSE(Skins().LuckyInit);
  EXPECT_EQ(CatColor(), MatColor("Skins/000/CatMat"));
  EXPECT_EQ(CatModel().rfind("Top Hat", 0), 0u) << CatModel();
  EXPECT_EQ(Skins().CurMatSkinID(), "002");
  EXPECT_EQ(Skins().CurModelSkinID(), "009");

  EXPECT_TRUE(Logged("切换相机渲染模式"));
  EXPECT_EQ(engine::Camera::main()->cullingMask, engine::LayerMask::GetMask("Default", "UI", "CatOrDog"));
  engine::Canvas* canvas = MainCanvas();
  EXPECT_EQ(p.MainCanvas.get(), canvas);
  EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->worldCamera.get(), engine::Camera::main());
  EXPECT_EQ(canvas->planeDistance, 300.0f);
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_LookLeft);
  EXPECT_NE(engine::GameObject::Find("Cameras/CM_LookLeft"), nullptr) << "the preview camera is live";
  EXPECT_EQ(engine::GameObject::Find("Cameras/CM_ShopView"), nullptr);

  // The claim button wobbles between upright and 5 degrees.
  float lowest = 90, highest = -90;
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    float z = p.KeepItButton->transform()->localEulerAngles().z;
    if (z > 180) z -= 360;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  EXPECT_NEAR(lowest, 0.0f, 0.6f);
  EXPECT_NEAR(highest, 5.0f, 0.6f);

  // Closing: the level comes back under the panel below, dressed in the stored skins again, and is
  // not set up anew.
  Lines();
  UIPanelManager::Instance().PopPanel();
  EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_FALSE(Shown(&p));
  RunFrames(3);
  EXPECT_EQ(SceneName(), "Lv 3");
  EXPECT_EQ(Count(Lines(), "LevelInit"), 0);
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
  EXPECT_EQ(CatColor(), MatColor("Skins/002/CatMat"));
  EXPECT_EQ(CatModel().rfind("Polka Bow", 0), 0u) << CatModel();
  // Seen as it was left: through the level's camera, its group on the pets.
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_TopView);
  EXPECT_NE(engine::GameObject::Find("Cameras/CM_TopView"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("Cameras/CM_LookFocus"), nullptr);
  auto* group = engine::GameObject::Find("TargetGroup")->GetComponent<engine::TargetGroup>();
  ASSERT_GE(group->targets.size(), 2u);
  EXPECT_EQ(group->targets[0].target.get(), engine::GameObject::Find("catNdog/Cat")->transform());
  EXPECT_EQ(group->targets[1].target.get(), engine::GameObject::Find("catNdog/Dog")->transform());
}

TEST_F(LuckySkinPanelTest, DeclineButtonAppearsAfterItsDelayAtEveryOpening) {
  OpenLevel();
  LuckySkinPanel& p = Push();
  EXPECT_FALSE(Shown(p.LoseItButton.get()));
  // Closed by a watched video before the delay ran out, opened again at once: the first
  // opening's delay does not show the button early.
  p.KeepItButton->onClick.Invoke();
  ASSERT_TRUE(p.newSkinRewardListen);
  UntilNoAdvert();
  ASSERT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
  RunFrames(3);
  PlayerPrefs::DeleteKey("007");
  Push();
  RunFrames(static_cast<int>(3.3f * kFps));
  EXPECT_FALSE(Shown(p.LoseItButton.get()));
  RunFrames(static_cast<int>(0.3f * kFps));
  EXPECT_TRUE(Shown(p.LoseItButton.get()));
}

// The rewarded-video protocol: only the panel's own watched video grants the skin.
TEST_F(LuckySkinPanelTest, KeepingNeedsTheVideoToPay) {
  enum class Video { Watched, ClosedUnpaid, NotReady, OthersReward, FailsToDisplay };
  struct Case {
    const char* name;
    Video video;
    bool granted;
  } cases[] = {{"watched", Video::Watched, true},
               {"closed without reward", Video::ClosedUnpaid, false},
               {"no video ready", Video::NotReady, false},
               {"another panel's reward", Video::OthersReward, false},
               {"fails to display", Video::FailsToDisplay, false}};
  OpenLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteKey("007");
    PlayerPrefs::SetString(StringMgr::CurModelSkinID, "");
    UntilRewardedReady();
    Skins().loseIt = true;  // a decline of an earlier opening that Next has not applied yet
    LuckySkinPanel& p = Push();
    auto& mediation = sdk::Mediation::Instance();
    switch (c.video) {
      case Video::Watched:
        p.KeepItButton->onClick.Invoke();
        EXPECT_TRUE(p.newSkinRewardListen);
        break;
      case Video::ClosedUnpaid:
        p.KeepItButton->onClick.Invoke();
        EXPECT_TRUE(p.newSkinRewardListen);
        RunFrames(5);
        mediation.Hide(Rewarded());
        break;
      case Video::NotReady:
        EXPECT_TRUE(mediation.ApplyScriptOutcome("no-fill").empty());
        ASSERT_TRUE(SDKManager::Instance()->ShowRewardedAd("other"));
        UntilNoAdvert();
        p.KeepItButton->onClick.Invoke();
        EXPECT_FALSE(p.newSkinRewardListen);
        break;
      case Video::OthersReward:
        ASSERT_TRUE(SDKManager::Instance()->ShowRewardedAd("4_coinReward"));
        break;
      case Video::FailsToDisplay:
        EXPECT_TRUE(mediation.ApplyScriptOutcome("fail-display").empty());
        p.KeepItButton->onClick.Invoke();
        EXPECT_TRUE(p.newSkinRewardListen) << "the request was taken; no close will come";
        break;
    }
    UntilNoAdvert();
    EXPECT_EQ(Skins().CheckSkinGot(Skin("007")), c.granted);
    EXPECT_EQ(Skins().CurModelSkinID(), c.granted ? "007" : "");
    EXPECT_EQ(Skins().loseIt, !c.granted);
    if (c.video != Video::FailsToDisplay) {
      EXPECT_FALSE(p.newSkinRewardListen);
    }
    if (c.granted) {
      EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
      RunFrames(3);
      EXPECT_EQ(SceneName(), "Lv 3");
      EXPECT_EQ(CatModel().rfind("Top Hat", 0), 0u) << "worn in the level too";
    } else {
      EXPECT_EQ(UIPanelManager::Instance().StackNames(), (Strings{"GamePlayPanel", "LuckySkinPanel"}));
      EXPECT_EQ(SceneName(), "ShopScene");
      UIPanelManager::Instance().PopPanel();
      EXPECT_FALSE(p.newSkinRewardListen) << "a closed panel waits for no video";
      RunFrames(3);
    }
    for (auto& e : errors_) ADD_FAILURE() << e;
    errors_.clear();
  }
}

// With the sequence [007, 003, 009, ...]: declining 007 and pressing Next skips it for good;
// keeping it leaves the stored index alone, and the next offer is 003 either way.
TEST_F(LuckySkinPanelTest, DeclineOrKeepAndTheStoredIndex) {
  struct Case {
    const char* name;
    bool decline;
    int storedAfterNext;
    bool owned;
  } cases[] = {{"declined", true, 1, false}, {"kept", false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    OpenLevel();
    Skins().luckySkin.reset();  // the manager outlives the levels; the earlier case's offer goes
    LuckySkinPanel& p = Push();
    ASSERT_EQ(p.luckySkin->ID, "007");
    if (c.decline) {
      RunFrames(static_cast<int>(3.6f * kFps));
      ASSERT_TRUE(Shown(p.LoseItButton.get()));
      p.LoseItButton->onClick.Invoke();
      EXPECT_TRUE(Skins().loseIt);
    } else {
      p.KeepItButton->onClick.Invoke();
      UntilNoAdvert();
    }
    EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
    RunFrames(3);
    EXPECT_EQ(SceneName(), "Lv 3");
    EXPECT_EQ(Skins().CheckSkinGot(Skin("007")), c.owned);
    // Until Next the declined offer stands.
    EXPECT_EQ(Skins().RandomLuckySkin()->ID, c.decline ? "007" : "003");
    Skins().OnNextLevelButtonClick();
    EXPECT_FALSE(Skins().loseIt);
    EXPECT_EQ(PlayerPrefs::GetInt(SkinManager::LastLuckySkinIndexKey, 0), c.storedAfterNext);
    EXPECT_EQ(Skins().RandomLuckySkin()->ID, "003");
  }
}

// With every skin owned there is nothing to offer: the panel closes itself at once and the level
// stays. An offer that comes back later (progress wiped) opens the panel again.
TEST_F(LuckySkinPanelTest, NoSkinLeftClosesAtOnce) {
  OpenLevel();
  for (auto& skin : Skins().skinsInfo) PlayerPrefs::SetInt(skin.ID, 1);
  Skins().luckySkin.reset();
  Lines();
  UIPanelManager::Instance().PushPanel("LuckySkinPanel");
  RunFrames(3);
  EXPECT_EQ(UIPanelManager::Instance().StackNames(), Strings{"GamePlayPanel"});
  EXPECT_EQ(SceneName(), "Lv 3") << "no stage, and no reload of the level";
  EXPECT_FALSE(Skins().LuckyInit);
  auto* p = engine::GameObject::Find("Canvas")->GetComponentInChildren<LuckySkinPanel>(true);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->hideNow);
  EXPECT_FALSE(Shown(p));
  EXPECT_FALSE(p->luckySkin.has_value());

  PlayerPrefs::DeleteKey("010");
  Push();
  EXPECT_FALSE(p->hideNow);
  EXPECT_TRUE(Shown(p));
  EXPECT_EQ(p->luckySkin->ID, "010");
  EXPECT_EQ(SceneName(), "ShopScene");
}

// A stage without the pets (a broken scene file) never dresses anything: closing the panel brings
// the level back in the stored skins, not in the preview.
TEST_F(LuckySkinPanelTest, StageWithoutPetsLeavesTheLevelInTheStoredSkins) {
  std::ofstream(dir_ / "Scenes/ShopScene.scene.json")
      << R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
  OpenLevel();
  LuckySkinPanel& p = Push();
  EXPECT_EQ(SceneName(), "ShopScene");
  EXPECT_TRUE(Skins().LuckyInit);
  UIPanelManager::Instance().PopPanel();
  RunFrames(3);
  EXPECT_EQ(SceneName(), "Lv 3");
  EXPECT_FALSE(Skins().LuckyInit);
  EXPECT_EQ(CatModel(), "") << "the offered hat is not put on the level's pets";
  EXPECT_EQ(p.MainCanvas.get(), nullptr);
}
