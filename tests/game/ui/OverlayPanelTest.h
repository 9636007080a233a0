// The overlay panels (settings, two-hand guide, debug) from their real templates, over the in-game
// panel on the pets' fixture level with the real systems, pair, skins and adverts.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/jobs/Tween.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/GamePlayPanel.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"

namespace overlay_test {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Frames of 1/60 s, as the fixture's RunFrames, for the helpers and case tables outside it.
inline void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::PlayerLoop::RunFrame(1.0f / 60.0f);
}
// A finger down and up on the control's centre, through the pointer route as a player's.
inline void Tap(const engine::Component* control) {
  ASSERT_NE(control, nullptr);
  const engine::Vector3 p = control->transform()->position();
  engine::Input::QueueTouch(0, engine::TouchPhase::Began, {p.x, p.y});
  Frames(1);
  engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {p.x, p.y});
  Frames(1);
}
// A tap on the play area: the first one starts play.
inline void StartPlay() {
  engine::Input::QueueTouch(0, engine::TouchPhase::Began, {540, 1100});
  Frames(1);
  engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {540, 1100});
  Frames(1);
}
inline Strings Stack() { return UIPanelManager::Instance().StackNames(); }
inline bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
// The event-log lines since the last call, of one kind (every kind when empty).
inline std::vector<nlohmann::json> Lines(const std::string& kind = "") {
  std::vector<nlohmann::json> out;
  for (auto& line : engine::EventLog::TakeLines()) {
    auto j = nlohmann::json::parse(line);
    if (kind.empty() || j["kind"] == kind) out.push_back(j);
  }
  return out;
}

class OverlayPanelTest : public testing_support::GameLevelTest {
 protected:
  // Stored levels 1 to 3 and 60 play copies of the fixture level (61 plays index 1). The win and
  // lose panels are recording fixtures, so a test sees what lands on top of an overlay.
  void SetUp() override {
    GameLevelTest::SetUp();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    // A folder per test: the runner may run this program's tests side by side.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    StartGameLevel(TETHERED_TEST_DATA_DIR "/../pets/data/assets",
                   {"Systems", "Pets", "UI", "Skins", "TempMat", "UIPanelTypeJson.json"}, "overlay-" + name,
                   [](const fs::path& dir) {
                     nlohmann::json build = {{"scenes", {"Mends", "Locks"}}};
                     for (int n : {1, 2, 3, 60}) {
                       const std::string name = "Lv " + std::to_string(n);
                       if (n > 1)
                         fs::copy_file(dir / "Scenes/Lv 1.scene.json",
                                       dir / "Scenes" / (name + ".scene.json"));
                       build["scenes"].push_back(name);
                     }
                     build["scenes"].push_back("Old Lv 2");
                     fs::copy_file(dir / "Scenes/Lv 1.scene.json", dir / "Scenes/Old Lv 2.scene.json");
                     std::ofstream(dir / "Config/build.json") << build.dump();
                     for (const char* panel : {"GameWinPanel", "GameLosePanel"})
                       std::ofstream(dir / "Resources/UI/Panels" / (std::string(panel) + ".prefab.json"))
                           << nlohmann::json{{"name", panel},
                                             {"active", false},
                                             {"components", {{{"type", "RecordingPanel"}}}}}
                                  .dump();
                   });
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error && !text.starts_with("Mediation") && text != "Game Lose !")
        errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    for (auto& e : errors_) ADD_FAILURE() << e;
    engine::Debug::RemoveSink(sink_);
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    engine::SceneManager::Shutdown();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    GameLevelTest::TearDown();
  }

  // The stored level opens on its scene with the in-game panel, before play.
  GamePlayPanel* Open(int level = 1) {
    engine::PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    engine::SceneManager::LoadScene(GameControl::Instance() ? GameControl::Instance()->LevelSceneName()
                                                            : "Lv " + std::to_string(level));
    RunFrames(30);
    engine::GameObject* go = engine::GameObject::Find("Canvas/GamePlayPanel(Clone)");
    EXPECT_NE(go, nullptr) << "no in-game panel";
    engine::EventLog::TakeLines();
    return go ? go->GetComponent<GamePlayPanel>() : nullptr;
  }
  // Pushes a panel as its callers do and returns it.
  template <class P>
  P* Push(const std::string& type) {
    UIPanelManager::Instance().PushPanel(type);
    RunFrames(1);
    engine::GameObject* go = engine::GameObject::Find("Canvas/" + type + "(Clone)");
    EXPECT_NE(go, nullptr) << "no " << type;
    return go ? go->GetComponent<P>() : nullptr;
  }
  std::uint64_t sink_ = 0;
  Strings errors_;
};

}  // namespace overlay_test
