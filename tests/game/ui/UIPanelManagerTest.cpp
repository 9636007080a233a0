// The panel stack, driven through fixture panels: each template under data/Resources/UI/Panels
// carries a RecordingPanel, which writes every hook it receives into one shared list.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/EventLog.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "game/ui/UIPanelInfoList.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"
#include "tests/game/ui/RecordingPanel.h"
#include "tests/support/EngineFixture.h"

using Strings = std::vector<std::string>;

namespace {

// The macro must expand to a string literal, because it is joined to "/data" by literal
// concatenation at compile time.
const std::string kFixtureData = TETHERED_TEST_DATA_DIR "/data";

// Gives each test an empty manager, a canvas to hold panels, and two records to compare: the hooks
// the panels received and the messages logged above plain information. Tests that need another
// panel list switch data folders halfway through with UseList.
class PanelStack : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved before UseData overwrites it. The path is global, so TearDown has to hand it back for
    // the tests that follow in the same process.
    savedDataPath_ = engine::Application::dataPath;
    UseData(kFixtureData);
    sink_ = engine::Debug::AddSink([this](engine::LogLevel l, std::string_view t) {
      // Whatever is not Info counts as a problem, so a test that expects an empty list also fails
      // on a warning.
      if (l != engine::LogLevel::Info) problems_.push_back(std::string(t));
    });
    // The hook list is shared by all recording panels and outlives a test, so leftovers are
    // dropped here.
    RecordingPanel::Hooks().clear();
    canvas_ = engine::GameObject::Create("Canvas");
    // Off the origin on purpose: a panel's local and world positions then differ, and a test can
    // tell which of the two was kept.
    canvas_->transform()->SetPosition({100, 0, 0});
  }
  void TearDown() override {
    // The sink's lambda holds this fixture's address, so it must be gone before the fixture is.
    engine::Debug::RemoveSink(sink_);
    // The data path goes back first, so resources no longer point into the temporary folder when
    // it is deleted.
    UseData(savedDataPath_);
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
    EngineTest::TearDown();
  }

  // Points resources at `dataPath` and starts from a manager that has not read its list yet.
  static void UseData(const std::string& dataPath) {
    // The path is set before the other two steps, so whatever is loaded next, the manager's list
    // included, comes from the new folder. Skipping a step could leave templates or a list from
    // the old one in use.
    engine::Application::dataPath = dataPath;
    engine::Resources::UnloadAll();
    UIPanelManager::ResetForTests();
  }

  // A data folder with the fixture templates and the given panel list; returns the list's file.
  std::string UseList(const std::string& listText) {
    // The process id keeps test processes that run side by side out of each other's folder. Within
    // one process the path repeats, which is why the folder is emptied first.
    tempDir_ = std::filesystem::temp_directory_path() / ("tethered-panels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(tempDir_);
    std::filesystem::create_directories(tempDir_ / "Resources");
    // Only the UI folder is copied, so the list written below is the only one there. Without the
    // recursive option the copy would stop at files directly in UI and miss the templates in
    // Panels.
    std::filesystem::copy(kFixtureData + "/Resources/UI", tempDir_ / "Resources/UI",
                          std::filesystem::copy_options::recursive);
    std::string file = (tempDir_ / "Resources/UIPanelTypeJson.json").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // manager reads it.
    std::ofstream(file) << listText;
    UseData(tempDir_.string());
    return file;
  }

  // Fetched anew at each use, because UseData resets the manager and a kept reference could go
  // stale.
  static UIPanelManager& M() { return UIPanelManager::Instance(); }
  // Leaves the shared list empty, so each call returns just the hooks since the call before.
  static Strings TakeHooks() { return std::exchange(RecordingPanel::Hooks(), {}); }
  // Finds the first child whose name starts with the type, since a made panel is called
  // "GamePlayPanel(Clone)". The match is tied to index 0, so "SettingPanel" does not find
  // "DebugSettingPanel(Clone)". Inactive children are looked at too, so popped panels are found.
  static BasePanel* PanelOn(engine::Transform* canvas, const std::string& type) {
    for (int i = 0; i < canvas->childCount(); ++i) {
      engine::GameObject* child = canvas->GetChild(i)->gameObject();
      if (child->name().rfind(type, 0) == 0) return child->GetComponent<BasePanel>();
    }
    return nullptr;
  }

  // Not cleared when a test destroys the canvas; such a test must work with its own new pointer
  // from then on.
  engine::GameObject* canvas_ = nullptr;
  // Grows through the whole test. Tests that judge one push at a time clear it themselves.
  Strings problems_;
  std::string savedDataPath_;
  std::filesystem::path tempDir_;
  std::uint64_t sink_ = 0;
};

// Whole hook sequences of the stack's rules, each from an empty stack.
struct StackCase {
  // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* name;
  // May be null, in which case the run starts on an empty stack.
  std::function<void(UIPanelManager&)> before;  // not recorded
  std::function<void(UIPanelManager&)> run;
  Strings hooks;
  // Bottom first: the last name is the panel on top.
  Strings stack;
};
// Without this GoogleTest would print the struct's raw bytes when a case is listed or fails.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class StackRules : public PanelStack, public testing::WithParamInterface<StackCase> {};

TEST_P(StackRules, CallTheHooksInOrderAndLeaveTheStack) {
  const StackCase& c = GetParam();
  // An empty std::function throws when called, hence the test for the cases that pass nullptr.
  if (c.before) c.before(M());
  // Throws away what the preparation recorded, so the comparison covers the run alone.
  TakeHooks();
  c.run(M());
  EXPECT_EQ(TakeHooks(), c.hooks);
  EXPECT_EQ(M().StackNames(), c.stack);
  // Nothing clears this list between the two steps, so a message from the preparation fails the
  // case as well.
  EXPECT_EQ(problems_, Strings{});
}

// Copies the type into the lambda, which is stored in the case and called long after the argument
// is gone.
const auto Push = [](const std::string& t) { return [t](UIPanelManager& m) { m.PushPanel(t); }; };

// Hook lists are compared whole, so a hook too many fails like one missing. The LuckySkinPanel
// case expects four hooks from a single push: pause, enter, exit and resume, with the exit and
// resume happening before PushPanel returns.
INSTANTIATE_TEST_SUITE_P(
    PanelManager, StackRules,
    testing::Values(
        StackCase{"FirstPushEntersWithNothingToPause",
                  nullptr,
                  Push("GamePlayPanel"),
                  {"GamePlayPanel.OnEnter"},
                  {"GamePlayPanel"}},
        StackCase{"PushPausesTheTopThenEnters",
                  Push("GamePlayPanel"),
                  Push("SettingPanel"),
                  {"GamePlayPanel.OnPause", "SettingPanel.OnEnter"},
                  {"GamePlayPanel", "SettingPanel"}},
        StackCase{"PushingTheTypeOnTopDoesNothing",
                  [](UIPanelManager& m) {
                    m.PushPanel("GamePlayPanel");
                    m.PushPanel("SettingPanel");
                  },
                  Push("SettingPanel"),
                  {},
                  {"GamePlayPanel", "SettingPanel"}},
        StackCase{"SettingPanelOverTheDebugPanelIsIgnoredByName",
                  [](UIPanelManager& m) {
                    // The two types differ, yet the second push is expected to do nothing;
                    // "DebugSettingPanel" contains "SettingPanel" as text.
                    m.PushPanel("GamePlayPanel");
                    m.PushPanel("DebugSettingPanel");
                  },
                  Push("SettingPanel"),
                  {},
                  {"GamePlayPanel", "DebugSettingPanel"}},
        StackCase{"WinWhileTheSettingsPanelIsOpen",
                  [](UIPanelManager& m) {
                    m.PushPanel("GamePlayPanel");
                    m.PushPanel("SettingPanel");
                  },
                  [](UIPanelManager& m) {
                    // The pop resumes the in-game panel and the push pauses it again at once. Both
                    // hooks are expected although no frame runs in between.
                    m.PopPanel();
                    m.PushPanel("GameWinPanel");
                  },
                  {"SettingPanel.OnExit", "GamePlayPanel.OnResume", "GamePlayPanel.OnPause",
                   "GameWinPanel.OnEnter"},
                  {"GamePlayPanel", "GameWinPanel"}},
        StackCase{"NextLevelAfterThatWinResumesTheInGamePanelWithoutReentering",
                  [](UIPanelManager& m) {
                    m.PushPanel("GamePlayPanel");
                    m.PushPanel("SettingPanel");
                    m.PopPanel();
                    m.PushPanel("GameWinPanel");
                  },
                  [](UIPanelManager& m) {
                    // The pop has already brought GamePlayPanel back to the top, so pushing it
                    // falls under the rule for the type on top: one OnResume and no OnEnter.
                    m.PopPanel();
                    m.PushPanel("GamePlayPanel");
                  },
                  {"GameWinPanel.OnExit", "GamePlayPanel.OnResume"},
                  {"GamePlayPanel"}},
        StackCase{"APanelThatPopsItselfOnEnterLeavesTheStackAsItWas",
                  Push("GameWinPanel"),
                  Push("LuckySkinPanel"),
                  {"GameWinPanel.OnPause", "LuckySkinPanel.OnEnter", "LuckySkinPanel.OnExit",
                   "GameWinPanel.OnResume"},
                  {"GameWinPanel"}},
        StackCase{"PoppingTheOnlyPanelExitsItWithNoResume",
                  Push("GameWinPanel"),
                  [](UIPanelManager& m) { m.PopPanel(); },
                  {"GameWinPanel.OnExit"},
                  {}},
        StackCase{"PoppingAnEmptyStackDoesNothing", nullptr, [](UIPanelManager& m) { m.PopPanel(); }, {}, {}},
        StackCase{"PausePanelPausesTheTopOnly",
                  [](UIPanelManager& m) {
                    m.PushPanel("GamePlayPanel");
                    m.PushPanel("SettingPanel");
                  },
                  [](UIPanelManager& m) {
                    // The expected list holds one OnPause for the top and nothing for the panel
                    // below. The ResumePanel call adds no hook to it.
                    m.PausePanel();
                    m.ResumePanel();
                  },
                  {"SettingPanel.OnPause"},
                  {"GamePlayPanel", "SettingPanel"}}),
    [](const testing::TestParamInfo<StackCase>& info) { return info.param.name; });

TEST_F(PanelStack, PopThenPushReentersTheSameCachedObjectKeepingItsLocalPlacement) {
  M().PushPanel("GamePlayPanel");
  BasePanel* first = PanelOn(canvas_->transform(), "GamePlayPanel");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "GamePlayPanel(Clone)");
  // A panel put under the canvas with its world position kept would stay at (0, 10, 0) and get the
  // local position (-100, 10, 0). Here the local value is kept, so the world position becomes 100
  // + 0 on x.
  EXPECT_EQ(first->transform()->localPosition(), engine::Vector3(0, 10, 0));
  EXPECT_EQ(first->transform()->position(), engine::Vector3(100, 10, 0));

  M().PopPanel();
  // Popping switches the object off instead of destroying it, which is why the pointer can still
  // be used here and below.
  EXPECT_FALSE(first->gameObject()->activeSelf());
  M().PushPanel("GamePlayPanel");
  EXPECT_EQ(TakeHooks(),
            (Strings{"GamePlayPanel.OnEnter", "GamePlayPanel.OnExit", "GamePlayPanel.OnEnter"}));
  EXPECT_EQ(canvas_->transform()->childCount(), 1) << "not created twice";
  EXPECT_EQ(PanelOn(canvas_->transform(), "GamePlayPanel"), first);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(problems_, Strings{});
}

TEST_F(PanelStack, ADestroyedPanelIsMadeAgainUnderTheCanvasFoundAgain) {
  M().PushPanel("GamePlayPanel");
  M().PushPanel("SettingPanel");
  // Leaves the two panels in different states before the canvas goes: SettingPanel off the stack
  // but still existing, GamePlayPanel on the stack.
  M().PopPanel();
  // A Ref turns false once its object is destroyed, so it can be tested later where a raw pointer
  // would dangle.
  engine::Ref<BasePanel> oldSettings = PanelOn(canvas_->transform(), "SettingPanel");
  ASSERT_TRUE(oldSettings);

  // The canvas goes with its scene, the in-game panel still on the stack.
  engine::Object::DestroyImmediate(canvas_);
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  // The manager is the same one as before, so it must have noticed that its old canvas is gone and
  // searched again.
  EXPECT_EQ(M().CanvasTransform(), canvas->transform());
  // Drops the hooks recorded so far, so the next comparison starts at the push.
  TakeHooks();

  M().PushPanel("SettingPanel");
  BasePanel* settings = PanelOn(canvas->transform(), "SettingPanel");
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(oldSettings);
  EXPECT_EQ(TakeHooks(), Strings{"SettingPanel.OnEnter"})
      << "a destroyed panel gets no hooks";
  M().PopPanel();
  EXPECT_EQ(TakeHooks(), Strings{"SettingPanel.OnExit"});
  // The name stays on the stack although its object was destroyed with the canvas; popping
  // SettingPanel removes only the top entry.
  EXPECT_EQ(M().StackNames(), Strings{"GamePlayPanel"});
  EXPECT_EQ(problems_, Strings{});
}

TEST_F(PanelStack, APanelItCannotMakeIsAnErrorAndLeavesTheTopRunning) {
  struct Case {
    const char* type;
    // Complete lines in the order they are logged, so a reworded message has to be changed here
    // too.
    Strings errors;
  };
  // Needed in full because the loader's message names the file on disk.
  const std::string broken = kFixtureData + "/Resources/UI/Panels/BrokenPanel.prefab.json";
  // Four stages at which a push can fail: no list entry, an entry without a template, a template
  // without a panel component, and a template that cannot be parsed. The last gives two lines, one
  // from Instantiate and one from the manager, and the first of them includes the JSON library's
  // own wording.
  const Case cases[] = {
      {"NoSuchPanel", {"UIPanelManager: cannot push 'NoSuchPanel': the panel list has no entry for it"}},
      {"GhostPanel",
       {"UIPanelManager: cannot push 'GhostPanel': its template 'UI/Panels/GhostPanel' is not under "
        "Resources"}},
      {"PlainPanel",
       {"UIPanelManager: cannot push 'PlainPanel': its template 'UI/Panels/PlainPanel' has no panel "
        "component (a "
        "BasePanel) on its root"}},
      {"BrokenPanel",
       {"Instantiate: template 'UI/Panels/BrokenPanel' cannot be loaded: " + broken +
            ": /: is not valid JSON: parse error at line 2, column 1: syntax error while parsing value - "
            "unexpected "
            "end of input; expected '[', '{', or a literal",
        "UIPanelManager: cannot push 'BrokenPanel': its template 'UI/Panels/BrokenPanel' cannot be made (the "
        "error "
        "above says why)"}},
  };
  // A panel has to be on top already, or a wrong pause would have nothing to show up on.
  M().PushPanel("GamePlayPanel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TakeHooks();
    problems_.clear();
    M().PushPanel(c.type);
    EXPECT_EQ(TakeHooks(), Strings{}) << "the top panel is not paused";
    EXPECT_EQ(problems_, c.errors);
    EXPECT_EQ(M().StackNames(), Strings{"GamePlayPanel"});
    // The one child is GamePlayPanel. A PlainPanel object made and then left behind would raise
    // the count to 2.
    EXPECT_EQ(canvas_->transform()->childCount(), 1) << "nothing left under the canvas";
  }
  problems_.clear();
  M().PushPanel("SettingPanel");
  EXPECT_EQ(TakeHooks(), (Strings{"GamePlayPanel.OnPause", "SettingPanel.OnEnter"}))
      << "still works";
  EXPECT_EQ(problems_, Strings{});
}

TEST_F(PanelStack, NoCanvasIsAnErrorAndTheCanvasIsLookedForAgainLater) {
  // From here canvas_ dangles, so the test makes and uses a second canvas.
  engine::Object::DestroyImmediate(canvas_);
  M().PushPanel("GamePlayPanel");
  // This call logs its own error, which is the second line expected below.
  EXPECT_EQ(M().CanvasTransform(), nullptr);
  EXPECT_EQ(problems_,
            (Strings{"UIPanelManager: cannot push 'GamePlayPanel': no object named \"Canvas\" in the "
                     "loaded scenes",
                     "UIPanelManager: no object named \"Canvas\" in the loaded scenes"}));
  EXPECT_EQ(M().StackNames(), Strings{});

  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  // The manager has not been reset, so this push succeeds only if the failed search was not
  // remembered.
  M().PushPanel("GamePlayPanel");
  EXPECT_NE(PanelOn(canvas->transform(), "GamePlayPanel"), nullptr);
  EXPECT_EQ(M().StackNames(), Strings{"GamePlayPanel"});
}

TEST_F(PanelStack, ARepeatedTypeIsOneErrorNamingFileAndTypeAndTheFirstEntryIsKept) {
  // Entry 2 repeats entry 0, counting from 0, and entry 3 repeats it again without a second error.
  // GamePlayPanel points at the SettingPanel template on purpose, so the object's name shows which
  // path was used.
  std::string file = UseList(R"({"panelInfoList": [
      {"panelType": "GameWinPanel", "path": "UI/Panels/GameWinPanel"},
      {"panelType": "GamePlayPanel", "path": "UI/Panels/SettingPanel"},
      {"panelType": "GameWinPanel", "path": "UI/Panels/GamePlayPanel"},
      {"panelType": "GameWinPanel", "path": "UI/Panels/DebugSettingPanel"}]})");
  M().PushPanel("GameWinPanel");
  EXPECT_EQ(problems_,
            Strings{file + ": /panelInfoList/2/panelType: the panel type 'GameWinPanel' is listed more than "
                           "once; its first entry, 'UI/Panels/GameWinPanel', is kept"});
  // Had a later entry won, the child would be named after GamePlayPanel or DebugSettingPanel.
  EXPECT_NE(PanelOn(canvas_->transform(), "GameWinPanel"), nullptr);
  M().PushPanel("GamePlayPanel");
  EXPECT_NE(PanelOn(canvas_->transform(), "SettingPanel"), nullptr) << "the other entries are read";
  EXPECT_EQ(M().StackNames(), (Strings{"GameWinPanel", "GamePlayPanel"}));
  EXPECT_EQ(problems_.size(), 1u) << "the manager is made once, so the list is read once";
}

TEST_F(PanelStack, AMalformedListIsOneErrorNamingFileAndPathAndTheManagerStillRuns) {
  struct Case {
    const char* text;
    // Follows the file name in the message: the place in the JSON, then the start of the reason.
    const char* where;
  };
  const Case cases[] = {
      {R"({"panelInfoList": [)", ": /: is not valid JSON"},
      {R"([{"panelType": "GamePlayPanel"}])", ": /: expected an object, found array"},
      {R"({"panelInfoList": {"panelType": "GamePlayPanel"}})",
       ": /panelInfoList: expected an array, found object"},
      {R"({"panelInfoList": [{"panelType": "GamePlayPanel", "path": "UI/Panels/GamePlayPanel"}, "GameWinPanel"]})",
       ": /panelInfoList/1: expected an object, found string"},
      {R"({"panelInfoList": [{"panelType": 3, "path": "UI/Panels/GamePlayPanel"}]})",
       ": /panelInfoList/0/panelType: expected a string, found number"},
      {R"({"panelInfoList": [{"panelType": "GamePlayPanel", "path": null}]})",
       ": /panelInfoList/0/path: expected a string, found null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Also resets the manager, so each round reads its own list.
    std::string file = UseList(c.text);
    problems_.clear();
    M().PushPanel("GamePlayPanel");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(problems_.size(), 2u);
    // Only the start is compared; for text that is not JSON the parser's own words follow.
    EXPECT_EQ(problems_[0].rfind("UIPanelManager: the panel list cannot be read: " + file + c.where, 0), 0u)
        << problems_[0];
    // The fourth case has a valid GamePlayPanel entry ahead of the bad one, and it is still not
    // found.
    EXPECT_EQ(problems_[1], "UIPanelManager: cannot push 'GamePlayPanel': the panel list has no entry for it")
        << "nothing of a malformed list is used";
    EXPECT_EQ(M().StackNames(), Strings{});
  }
}

TEST_F(PanelStack, AMissingListIsAnError) {
  // The temporary folder itself serves as a data folder without a panel list.
  UseData(std::filesystem::temp_directory_path().string());
  M().PushPanel("GamePlayPanel");
  // The list's own error comes first; the second line is counted but not compared.
  ASSERT_EQ(problems_.size(), 2u);
  EXPECT_EQ(problems_[0], "UIPanelManager: the panel list 'UIPanelTypeJson' is not under " +
                              std::filesystem::temp_directory_path().string() +
                              "/Resources; no panel can be opened");
}

TEST_F(PanelStack, PushesPopsAndHooksAreEventLogLines) {
  engine::EventLog::OpenMemory();
  M().PushPanel("GamePlayPanel");
  M().PushPanel("SettingPanel");
  // Pushes the type already on top, which must leave no line in the log.
  M().PushPanel("SettingPanel");
  M().PopPanel();
  Strings lines;
  for (const std::string& line : engine::EventLog::TakeLines()) {
    // The ordered type keeps the keys as they were written. Plain json would sort them on dump and
    // put "hook" before "kind".
    auto j = nlohmann::ordered_json::parse(line);
    // These two keys are taken out so the rest can be compared with fixed text.
    j.erase("f");
    j.erase("t");
    lines.push_back(j.dump());
  }
  engine::EventLog::Close();
  // The push line stands after the old top's OnPause and before the new panel's OnEnter, and the
  // pop line stands before OnExit.
  EXPECT_EQ(lines, (Strings{
                       R"({"kind":"panel","op":"push","type":"GamePlayPanel"})",
                       R"({"kind":"panel","hook":"OnEnter","type":"GamePlayPanel"})",
                       R"({"kind":"panel","hook":"OnPause","type":"GamePlayPanel"})",
                       R"({"kind":"panel","op":"push","type":"SettingPanel"})",
                       R"({"kind":"panel","hook":"OnEnter","type":"SettingPanel"})",
                       R"({"kind":"panel","op":"pop","type":"SettingPanel"})",
                       R"({"kind":"panel","hook":"OnExit","type":"SettingPanel"})",
                       R"({"kind":"panel","hook":"OnResume","type":"GamePlayPanel"})",
                   }));
}

TEST(ShippedPanelList, NamesEveryPanelTypeOnceWithItsTemplatePath) {
  const std::string file = TETHERED_ASSETS_DIR "/Resources/UIPanelTypeJson.json";
  // The file name is passed along with the text, since parsing alone could not say where a fault
  // lies.
  UIPanelInfoList list = UIPanelInfoList::FromJson(engine::ReadFileBytes(file), file);
  Strings entries;
  for (const UIPanelInfo& info : list.panelInfoList) entries.push_back(info.panelType + " " + info.path);
  Strings expected;
  // The vectors are compared element by element, so the order of the shipped list matters as well
  // as its contents. A new panel type has to be added here at its place in the list.
  for (const std::string* t :
       {&UIPanelType::GamePlayPanel, &UIPanelType::GameWinPanel, &UIPanelType::GameLosePanel,
        &UIPanelType::DebugSettingPanel, &UIPanelType::DoubleHandGuidPanel, &UIPanelType::LuckySkinPanel,
        &UIPanelType::SettingPanel, &UIPanelType::SkinShopPanel})
    expected.push_back(*t + " UI/Panels/" + *t);
  EXPECT_EQ(entries, expected);
}

}  // namespace
