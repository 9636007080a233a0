// The level flow on fixture scenes: data/assets holds a build list with the start scene, the shop
// scene and a few levels, each level carrying the real persistent systems template, a LevelSetting
// (CM_TopView, two win conditions), two virtual cameras, a target group and the rope pair
// (except "Lv 3", which has no pair). The panels are ProbePanels.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Material.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/LevelSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SceneManager;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

class ProbePanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  // Entering and leaving switch the object on and off, while pause and resume are empty, so
  // neither changes whether the panel shows.
  void OnEnter() override { gameObject()->SetActive(true); }
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override { gameObject()->SetActive(false); }
};

}  // namespace

TETHERED_COMPONENT(ProbePanel)

namespace {

// Each test works on its own temporary copy of the data, with preferences, panels, resources and
// input reset on both sides. Errors logged meanwhile gather in errors_, which the tests search.
class GameControlTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The fixture with the real systems template and the real SDK configuration.
    dir_ = fs::temp_directory_path() / ("tethered-core-" + std::to_string(::getpid()));
    // fs::copy without an overwrite option throws on a file that already exists, so a folder left
    // under the same process id has to go before the copying starts.
    fs::remove_all(dir_);
    fs::copy(TETHERED_TEST_DATA_DIR "/data/assets", dir_, fs::copy_options::recursive);
    fs::copy(TETHERED_ASSETS_DIR "/Resources/Systems", dir_ / "Resources/Systems",
             fs::copy_options::recursive);
    // These go into the Config folder that came with the fixture copy; that folder has to exist
    // and must not hold any of the four names yet, or the copy throws.
    for (const char* f : {"layers.json", "mediation.json", "publisher.json", "remote-config.json"})
      fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Config" / f, dir_ / "Config" / f);
    // From here on the engine reads the copy; TearDown points it back at the real assets.
    engine::Application::dataPath = dir_.string();
    engine::Application::persistentDataPath = ":memory:";
    engine::Resources::UnloadAll();
    UIPanelManager::ResetForTests();
    ASSERT_TRUE(engine::SceneFile::InstallSceneLoader());
    PlayerPrefs::DeleteAll();
    engine::Input::InstallFrameHook();
    engine::Input::Reset();
    engine::EventLog::OpenMemory();
    // Drops whatever was logged during the setup, so a test's first Bus() starts from an empty
    // log.
    engine::EventLog::TakeLines();
    // The sink captures this, so TearDown has to remove it before the fixture dies. The text is a
    // view and is copied into errors_.
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors_.emplace_back(text);
    });
    // A static that outlives the test, and one test turns it off, so it is set again for each.
    GameControl::keyboardShortcuts = true;
  }
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    engine::EventLog::Close();
    engine::Input::Reset();
    EngineTest::TearDown();
    // Wiped after the engine is down, so that anything stored while its objects go away is wiped
    // too.
    PlayerPrefs::DeleteAll();
    UIPanelManager::ResetForTests();
    engine::Resources::UnloadAll();
    engine::Application::dataPath = TETHERED_ASSETS_DIR;
    // The folder goes last, once nothing points at it any more.
    fs::remove_all(dir_);
  }

  // Plays `scene` as the run's first scene for a few frames.
  void Run(const std::string& scene, int frames = 3) {
    SceneManager::LoadScene(scene);
    RunFrames(frames);
  }
  // A fresh engine and data folder, as between two tests.
  void Restart() {
    // Preferences are wiped on the way, so each case has to store its own again. errors_ is not
    // cleared and keeps the lines of earlier cases.
    TearDown();
    SetUp();
  }
  static std::string Active() { return SceneManager::GetActiveScene()->name(); }
  // Needs a living instance, so call it after Run has brought up a scene with the systems.
  static GameControl& GC() { return *GameControl::Instance(); }
  static Strings Stack() { return UIPanelManager::Instance().StackNames(); }
  // The names of the bus lines since the last call, with their arguments.
  static Strings Bus() {
    Strings out;
    // Taking the lines empties the log: a bare Bus() discards all that came before, and lines of
    // other kinds are lost with it.
    for (auto& line : engine::EventLog::TakeLines()) {
      Json j = Json::parse(line);
      // The name LevelInit with the arguments [9] becomes "LevelInit[9]". dump() puts no spaces
      // between arguments, so the expected strings have none either.
      if (j["kind"] == "bus") out.push_back(j["name"].get<std::string>() + j["args"].dump());
    }
    return out;
  }
  // Holds the key for one frame, then leaves three frames after the release, enough for a level
  // load begun by the key to show in Active().
  static void Press(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    RunFrames(1);
    engine::Input::QueueKey(key, false);
    RunFrames(3);
  }

  fs::path dir_;
  std::uint64_t sink_ = 0;
  Strings errors_;
};

TEST_F(GameControlTest, TheStoredNumberPlaysItsIndex) {
  struct Case {
    int stored, index;
  };
  // Sixty levels repeat, counted from 1: 60 stays 60, 61 starts over at 1, and 120 is (120 - 1) %
  // 60 + 1 = 60.
  for (Case c : {Case{1, 1}, Case{59, 59}, Case{60, 60}, Case{61, 1}, Case{120, 60}, Case{121, 1}}) {
    PlayerPrefs::SetInt(StringMgr::CurLevel, c.stored);
    // No scene is running here: a bare GameControl works the index out from the stored number
    // alone.
    EXPECT_EQ(GameControl().CurLevelIndex(), c.index) << c.stored;
  }
  GameControl control;
  // Numbers below 1 are stored as 1; the default of -1 in the check tells that apart from nothing
  // being stored.
  for (int v : {0, -5}) {
    control.SetCurLevel(v);
    EXPECT_EQ(PlayerPrefs::GetInt(StringMgr::CurLevel, -1), 1) << v;
  }
}

TEST_F(GameControlTest, TheStartSceneLoadsTheStoredLevelOfTheGroup) {
  struct Case {
    int stored;
    ABTestGroup group;
    const char* scene;
  };
  // 61 plays level 1 and 69 plays level 9. The group then decides between two scenes for one
  // number: 9 and 2 are "Old" levels in the NoChange groups tried here and plain ones in Default,
  // while 1 and 3 have the plain name in a NoChange group too.
  const Case cases[] = {
      {61, ABTestGroup::NoChange_30, "Lv 1"},    {9, ABTestGroup::NoChange_30, "Old Lv 9"},
      {9, ABTestGroup::NoChange_15, "Old Lv 9"}, {69, ABTestGroup::Default, "Lv 9"},
      {2, ABTestGroup::NoChange_30, "Old Lv 2"}, {2, ABTestGroup::Default, "Lv 2"},
      {3, ABTestGroup::NoChange_15, "Lv 3"},
  };
  for (const Case& c : cases) {
    // Number and group both have to be stored before the start scene runs, as it picks the level
    // from them.
    PlayerPrefs::SetInt(StringMgr::CurLevel, c.stored);
    PlayerPrefs::SetInt("level_optimized", static_cast<int>(c.group));
    Run("Start");
    EXPECT_EQ(Active(), c.scene) << c.stored << " " << engine::EnumToString(c.group);
    // Playing index 1 for a stored 61 must not write the 1 back, or the player's progress would
    // drop by sixty levels.
    EXPECT_EQ(PlayerPrefs::GetInt(StringMgr::CurLevel, -1), c.stored) << "the start stores nothing";
    for (auto& e : errors_) EXPECT_EQ(e.find("not in the build list"), std::string::npos) << e;
    // The controller outlives a scene change, so the next case needs a fresh engine to go through
    // the start scene again.
    Restart();
  }
}

TEST_F(GameControlTest, StartingInALevelSceneStoresItsNumber) {
  struct Case {
    const char* scene;
    int stored;
  };
  for (Case c : {Case{"Lv 12", 12}, Case{"Old Lv 9", 9}}) {
    // A number that fits neither case, so the check fails unless the scene's own number replaces
    // it; "Old Lv 9" has to give 9.
    PlayerPrefs::SetInt(StringMgr::CurLevel, 4);
    Run(c.scene);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(PlayerPrefs::GetInt(StringMgr::CurLevel, -1), c.stored) << c.scene;
    // Set up as itself, not as the level stored before.
    EXPECT_EQ(Bus(), (Strings{"CatNDogInit[\"catNdog/Cat\",\"catNdog/Dog\"]",
                              "LevelInit[" + std::to_string(c.stored) + "]"}));
    Restart();
  }
}

TEST_F(GameControlTest, ALevelSceneIsSetUpInOrder) {
  PlayerPrefs::SetInt("level_optimized", static_cast<int>(ABTestGroup::Default));
  PlayerPrefs::SetInt(StringMgr::CurLevel, 9);
  // One frame only, to get hold of the start scene's controller before the level arrives with its
  // own copy of the systems. The two frames further down bring the level.
  Run("Start", 1);
  GameControl* first = GameControl::Instance();
  ASSERT_NE(first, nullptr);
  Bus();
  RunFrames(2);
  ASSERT_EQ(Active(), "Lv 9");
  EXPECT_EQ(Bus(), (Strings{"CatNDogInit[\"catNdog/Cat\",\"catNdog/Dog\"]", "LevelInit[9]"}));
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"});
  EXPECT_EQ(GameControl::Instance(), first) << "the level's copy of the systems went away";
  // Both scenes carry the systems, so a count of one shows that the second copy was removed and
  // not merely passed over by Instance().
  EXPECT_EQ(engine::FindObjectsOfType<GameControl>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<engine::EventSystem>().size(), 1u);
  ASSERT_EQ(engine::FindObjectsOfType<SDKManager>().size(), 1u);
  EXPECT_EQ(SDKManager::Instance()->gameObject()->path(), "SDKManager") << "the template's, kept as a root";
  EXPECT_EQ(SDKManager::Instance()->gameObject()->scene(), SceneManager::dontDestroyOnLoadScene());
  int canvases = 0;
  // Adds 1 for each canvas with exactly this name; canvases with other names do not count.
  for (auto* c : engine::FindObjectsOfType<engine::Canvas>()) canvases += c->gameObject()->name() == "Canvas";
  EXPECT_EQ(canvases, 1);

  GameControl& gc = GC();
  ASSERT_TRUE(gc.levelSetting);
  EXPECT_EQ(gc.levelSetting->WinConditionsNum, 2);
  ASSERT_TRUE(gc.cat && gc.dog && gc.catNdog);
  EXPECT_EQ(gc.cat->path(), "catNdog/Cat");
  ASSERT_TRUE(gc.cameraTargetGroup);
  // The order matters: slot 0 follows the cat, slot 1 the dog. at() throws if the group has fewer
  // targets.
  EXPECT_EQ(gc.cameraTargetGroup->targets.at(0).target.get(), gc.cat->transform());
  EXPECT_EQ(gc.cameraTargetGroup->targets.at(1).target.get(), gc.dog->transform());
  EXPECT_EQ(engine::GameObject::Find("Cameras/CM_TopView")->activeSelf(), true) << "the level's camera mode";
  // The level has two virtual cameras, and only the one of its mode may be found as an active
  // object.
  EXPECT_EQ(engine::GameObject::Find("Cameras/CM_LookFocus"), nullptr);
  // -1 has all bits set, so the camera draws every layer.
  EXPECT_EQ(engine::Camera::main()->cullingMask, -1);
  ASSERT_TRUE(gc.otherCanvas);
  EXPECT_EQ(gc.otherCanvas->worldCamera.get(), engine::Camera::main());
  ASSERT_TRUE(gc.RopeMat);
  auto* rope = engine::GameObject::Find("catNdog/Rope")->GetComponent<engine::RopeRenderer>();
  EXPECT_EQ(gc.RopeMat, rope->material()) << "the rope's own material";
  // Setting a level up does not start play; tests that need a win or a fail set InGame themselves.
  EXPECT_EQ(gc.gameProcess, GameProcess::OutGame);
}

TEST_F(GameControlTest, LevelOneLooksAtTheFocusAndAPairlessLevelKeepsThePair) {
  PlayerPrefs::SetInt(StringMgr::CurLevel, 1);
  Run("Start");
  ASSERT_EQ(Active(), "Lv 1");
  EXPECT_TRUE(engine::GameObject::Find("Cameras/CM_LookFocus")->activeSelf());
  EXPECT_EQ(engine::GameObject::Find("Cameras/CM_TopView"), nullptr);
  // Comes from the rope of "Lv 1". "Lv 3" has no rope to replace it, so the controller must still
  // hold the same material after the load.
  auto mat = GC().RopeMat;
  PlayerPrefs::SetInt(StringMgr::CurLevel, 3);
  Bus();
  GC().LoadLevel();
  RunFrames(2);
  ASSERT_EQ(Active(), "Lv 3");
  EXPECT_EQ(Bus(), Strings{"LevelInit[3]"}) << "no CatNDogInit without a pair";
  EXPECT_EQ(GC().RopeMat, mat);
}

TEST_F(GameControlTest, WinConditionsWinOnceAtTheTarget) {
  PlayerPrefs::SetInt(StringMgr::CurLevel, 12);
  GameSetting::SetNoAds(true);
  Run("Lv 12");
  Bus();
  // Reached while play is not running: counted, no win, and the later reports pass the target.
  Messenger::Broadcast(StringMgr::GetWinCondition);
  Messenger::Broadcast(StringMgr::GetWinCondition);
  Messenger::Broadcast(StringMgr::GetWinCondition);
  EXPECT_EQ(GC().WinConditionNum, 3);
  // Three lines for three reports: no GameWin went out among them.
  EXPECT_EQ(Bus().size(), 3u);

  // Loading the level again brings the count from 3 back to 0, which the second half builds on.
  GC().LoadLevel();
  RunFrames(2);
  EXPECT_EQ(GC().WinConditionNum, 0);
  GC().gameProcess = GameProcess::InGame;
  Strings logs;
  // A second sink that keeps every log level, since errors_ holds errors alone. It captures a
  // local by reference and so is removed as soon as the broadcasts are done.
  auto sink = engine::Debug::AddSink([&](engine::LogLevel, std::string_view t) { logs.emplace_back(t); });
  Bus();
  // The second report reaches the target of 2 and GameWin follows at once. The lost condition and
  // the new report come when play is already OutGame, so they must not win again.
  for (auto* e : {&StringMgr::GetWinCondition, &StringMgr::GetWinCondition, &StringMgr::LoseWinCondition,
                  &StringMgr::GetWinCondition})
    Messenger::Broadcast(*e);
  engine::Debug::RemoveSink(sink);
  EXPECT_EQ(Bus(), (Strings{"GetWinCondition[]", "GetWinCondition[]", "GameWin[]", "LoseWinCondition[]",
                            "GetWinCondition[]"}));
  ASSERT_GE(logs.size(), 2u);
  // The second report's progress line: 2 reached, 2 needed.
  EXPECT_EQ(logs[1], "当前达成：2目标需达成：2");
  EXPECT_EQ(GC().gameProcess, GameProcess::OutGame);
  // At 60 frames a second this is 1 s, short of the 1.5 s wait; the 40 frames after it make about
  // 1.67 s, past it.
  RunFrames(60);
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"}) << "the win panel waits 1.5 s";
  RunFrames(40);
  EXPECT_EQ(Stack(), Strings{"GameWinPanel"});
  GC().GameFail();
  EXPECT_EQ(Stack(), Strings{"GameWinPanel"}) << "a fail after the win is ignored";
}

TEST_F(GameControlTest, AFailShowsTheLosePanelOnce) {
  Run("Lv 12");
  GC().gameProcess = GameProcess::InGame;
  GC().GameFail();
  GC().GameFail();
  // The fail is logged as an error, so errors_ sees it; a count of one shows that the second call
  // was dropped.
  EXPECT_EQ(std::count(errors_.begin(), errors_.end(), "Game Lose !"), 1);
  // No frame has run since the call: the lose panel comes at once, unlike the win panel with its
  // wait.
  EXPECT_EQ(Stack(), Strings{"GameLosePanel"});
  EXPECT_EQ(GC().gameProcess, GameProcess::OutGame);
  Bus();
  GC().GameWin();
  EXPECT_TRUE(Bus().empty()) << "nor does a win after the fail";
}

TEST_F(GameControlTest, TheShopSceneAndBackWithAndWithoutARestart) {
  Run("Lv 12");
  GC().LoadModelShowScene();
  Bus();
  RunFrames(2);
  EXPECT_EQ(Active(), "ShopScene");
  EXPECT_TRUE(Bus().empty()) << "the preview scene is not set up";
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"});

  // The lucky-skin preview returns: the level again, its pair found, the panels left alone.
  UIPanelManager::Instance().PushPanel("GameWinPanel");
  GC().UnloadSpecialScene(false);
  RunFrames(2);
  EXPECT_EQ(Active(), "Lv 12");
  EXPECT_EQ(Bus(), Strings{"CatNDogInit[\"catNdog/Cat\",\"catNdog/Dog\"]"});
  EXPECT_EQ(Stack(), (Strings{"GamePlayPanel", "GameWinPanel"}));
  // The return with false skipped LevelInit for this one load; the flag has to be up again, or the
  // next level would not be set up in full.
  EXPECT_TRUE(GC().restart);

  // The shop returns: the level restarts.
  GC().LoadModelShowScene();
  RunFrames(2);
  GC().UnloadSpecialScene(true);
  // Emptied after the call, so the two lines expected below must come from the frames in which the
  // level loads.
  Bus();
  RunFrames(2);
  EXPECT_EQ(Bus(), (Strings{"CatNDogInit[\"catNdog/Cat\",\"catNdog/Dog\"]", "LevelInit[12]"}));
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"}) << "the top panel replaced by the in-game panel";
}

TEST_F(GameControlTest, ALevelOutsideTheBuildIsAnErrorAndChangesNothing) {
  Run("Lv 12");
  UIPanelManager::Instance().PushPanel("GameWinPanel");
  // Kept to compare identity: the pair has to be the very same object afterwards, not one built
  // anew.
  engine::GameObject* pair = GC().catNdog;
  const Strings stack = Stack();
  // Stores a number whose scene is not in the build list; the failure shows in LoadLevel.
  GC().SetCurLevel(5);
  GC().LoadLevel();
  RunFrames(2);
  EXPECT_EQ(Active(), "Lv 12");
  EXPECT_EQ(Stack(), stack);
  EXPECT_EQ(GC().catNdog.get(), pair);
  Strings mine;
  for (auto& e : errors_)
    if (e.find("GameControl") != std::string::npos) mine.push_back(e);
  // Only messages naming GameControl were kept, so errors from other places do not disturb the
  // count.
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_NE(mine[0].find("'Lv 5'"), std::string::npos) << mine[0];

  // Back from the preview to a level that has no scene: the next level load is still set up.
  GC().UnloadSpecialScene(false);
  EXPECT_TRUE(GC().restart);
}

TEST_F(GameControlTest, TheTestingKeysMoveTheStoredLevel) {
  PlayerPrefs::SetInt(StringMgr::CurLevel, 1);
  Run("Start");
  Press(engine::KeyCode::K);
  EXPECT_EQ(GC().CurLevel(), 2);
  // The group is not pinned in this test, so the scene is compared with the controller's own
  // answer and not with a fixed name.
  EXPECT_EQ(Active(), GC().LevelSceneName()) << "level 2 of the group the remote configuration gave";
  Press(engine::KeyCode::Backspace);
  // The first press goes from 2 to 1, the second has to stop there.
  Press(engine::KeyCode::Backspace);
  EXPECT_EQ(GC().CurLevel(), 1) << "not below 1";
  EXPECT_EQ(Active(), "Lv 1");
  GameControl::keyboardShortcuts = false;
  Press(engine::KeyCode::K);
  EXPECT_EQ(GC().CurLevel(), 1);
  GameControl::keyboardShortcuts = true;
  Bus();
  Press(engine::KeyCode::R);
  EXPECT_EQ(Bus().back(), "LevelInit[1]");
}

TEST_F(GameControlTest, WipingDataKeepsTheWornSkinsAndTheGroup) {
  Run("Lv 12");
  // Gives each key a value, so that its absence afterwards proves the wipe. "105" is a key here
  // and, in the next statement, also the id of the worn skin: the key goes, the worn id stays.
  for (const char* key :
       {"000", "_Skin_Init_", "lastLuckySkinIndex", "FirstCoinReward", "FootBallGuidLevel", "105"})
    PlayerPrefs::SetInt(key, 1);
  PlayerPrefs::SetString(StringMgr::CurMatSkinID, "105");
  PlayerPrefs::SetInt("level_optimized", 2);
  GameSetting::SetCoinCount(300);
  // Tells the controller which skin ids exist, so it can delete their keys. The hook is static and
  // is cleared after use, or later tests would see this list.
  GameControl::skinCatalogueIDs = [] { return Strings{"000", "105"}; };
  // Drops the lines so far, the change to 300 coins among them, so that only the wipe's own report
  // is left to compare.
  Bus();
  GC().CleanData();
  GameControl::skinCatalogueIDs = nullptr;
  EXPECT_EQ(Bus(), Strings{"CoinCountChange[0]"});
  for (const char* key :
       {"000", "105", "_Skin_Init_", "lastLuckySkinIndex", "FirstCoinReward", "FootBallGuidLevel"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  // Starting in "Lv 12" had stored 12, so the 1 comes from the wipe.
  EXPECT_EQ(PlayerPrefs::GetInt(StringMgr::CurLevel, -1), 1);
  EXPECT_EQ(GameSetting::CoinCount(), 0);
  EXPECT_EQ(PlayerPrefs::GetString(StringMgr::CurMatSkinID), "105");
  EXPECT_EQ(PlayerPrefs::GetInt("level_optimized", -1), 2);
}

TEST_F(GameControlTest, TheRopeSwallowsAndLetsOut) {
  Run("Lv 12");
  auto mat = GC().RopeMat;
  ASSERT_TRUE(mat);
  GC().EatAndStore(1.5f);
  // The two amounts would add up to 3; the size is held at 2.
  GC().EatAndStore(1.5f);
  EXPECT_FLOAT_EQ(mat->GetFloat("_Size"), 2.0f) << "at most 2";
  EXPECT_FLOAT_EQ(mat->GetFloat("_Range"), 0.4f);
  EXPECT_FLOAT_EQ(mat->GetFloat("_Curve"), 0.1f);
  struct Case {
    CatOrDog who;
    float from, to;
  };
  for (Case c : {Case{CatOrDog::Cat, 0, 1}, Case{CatOrDog::Dog, 1, 0}}) {
    GC().EatThenOut(c.who);
    // The size is set by the call itself, before any frame runs; the curve then moves over the
    // following frames.
    EXPECT_FLOAT_EQ(mat->GetFloat("_Size"), 0.5f);
    // Half a second in, the curve is somewhere between its ends for either head; after 70 frames
    // it has arrived, at 1 for the cat and at 0 for the dog.
    RunFrames(30);
    const float mid = mat->GetFloat("_Curve");
    EXPECT_GT(mid, 0.05f);
    EXPECT_LT(mid, 0.95f);
    RunFrames(40);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Curve"), c.to) << engine::EnumToString(c.who);
  }
}

TEST_F(GameControlTest, TheConsentDialogPausesTheControllersButtons) {
  Run("Lv 12");
  // Made by hand below the controller's canvas, so it is one of the buttons that pausing has to
  // reach.
  auto* holder = engine::GameObject::Create("Skip", GC().otherCanvas->transform());
  auto* button = holder->AddComponent<engine::Button>();
  auto& publisher = sdk::PublisherServices::Instance();
  sdk::PublisherSettings settings;
  settings.consentApplies = true;
  // Without these settings the consent might already count as complete, which the next line rules
  // out.
  publisher.UseSettings(settings);
  ASSERT_FALSE(publisher.isConsentComplete());
  // Raised by hand in place of a real dialog; the controller has to be listening to both signals,
  // as nothing else here pauses or resumes it.
  publisher.consentDialogOpened.Invoke();
  EXPECT_TRUE(GC().PauseGame());
  EXPECT_FALSE(button->enabled());
  publisher.consentDialogClosed.Invoke();
  EXPECT_FALSE(GC().PauseGame());
  EXPECT_TRUE(button->enabled());
  // The settings live in a shared instance, so it is destroyed to keep them from the next test.
  sdk::PublisherServices::DestroyInstance();
}

TEST_F(GameControlTest, HidingThePairTakesItFromThePlayer) {
  Run("Lv 12");
  Bus();
  GC().HideCatNDog();
  EXPECT_EQ(Bus(), Strings{"BouthDeathLock[]"});
  // The controller still holds the pair: it is switched off, not destroyed, and that already
  // before the next frame.
  EXPECT_FALSE(GC().catNdog->activeSelf());
}

}  // namespace
