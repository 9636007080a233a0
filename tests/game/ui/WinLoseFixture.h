/*
 * Sets up a whole game on copied fixture data so tests can play a level through to its win or lose
 * panel. A test calls Start once, then Open to load a level and Tap to begin play; the waiting
 * helpers run frames until an advert or level has settled. Results are read from the panel stack,
 * from the event log through Take, and from the messages that a sink collects between Start and
 * TearDown.
 */
#pragma once
// The win and lose panels from their real templates, on a fixture level (a cat goal and a hole)
// with the real systems, pets, adverts and skins; adverts come from quick stand-ins. The lucky-skin
// panel is a recording stand-in, so these tests see its push without loading the shop scene.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/jobs/Tween.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"

namespace winlose_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

// The braces fill members by position, so a member added or moved in the struct shifts these
// values.
inline sdk::MediationConfig QuickAdverts() {
  sdk::MediationConfig c;
  c.initDelay = 0.1f;
  c.interstitial = {1.0f, 0.1f, 0.0f, 1.0f, false};
  c.rewarded = {1.0f, 0.1f, 0.0f, 1.0f, true};
  c.banner = {1.0f, 0.1f, 0.0f, 0.0f, false};
  return c;
}

class WinLoseTest : public testing_support::GameLevelTest {
 protected:
  void Start(const std::string& name) {
    // Listeners and tweens are static state, so those of an earlier test are cleared before the
    // level is built.
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    // Every level 1..12 plays the fixture scene, in its current and its older design.
    StartGameLevel(
        TETHERED_TEST_DATA_DIR "/data/winlose",
        {"Systems", "Pets", "Locks", "UI", "Skins", "TempMat", "Icon", "UIPanelTypeJson.json"}, name,
        [](const fs::path& dir) {
          Json build = {{"scenes", {"Start", "ShopScene"}}};
          // Adds 2 names for each of 12 levels to the 2 scenes already listed, 26 in all.
          for (int n = 1; n <= 12; ++n)
            for (std::string name : {"Lv " + std::to_string(n), "Old Lv " + std::to_string(n)}) {
              // "Lv 1" is the source of the copies, and copying a file onto itself fails; it still
              // has to be listed as a scene.
              if (name != "Lv 1")
                fs::copy_file(dir / "Scenes/Lv 1.scene.json", dir / "Scenes" / (name + ".scene.json"));
              build["scenes"].push_back(name);
            }
          std::ofstream(dir / "Config/build.json") << build.dump();
          std::ofstream(dir / "Resources/UI/Panels/LuckySkinPanel.prefab.json")
              << R"({"name": "LuckySkinPanel", "active": false, "components": [{"type": "RecordingPanel"}]})";
        });
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    sdk::Mediation::Instance().UseConfig(QuickAdverts());
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      logs_.emplace_back(text);
      // Mediation errors and the lose message belong to normal runs here, so they go to logs_
      // only.
      if (level == engine::LogLevel::Error && !text.starts_with("Mediation") && text != "Game Lose !")
        errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Debug::RemoveSink(sink_);
    engine::SceneManager::Shutdown();
    sdk::PublisherServices::DestroyInstance();
    sdk::Mediation::DestroyInstance();
    engine::SceneManager::Shutdown();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    GameLevelTest::TearDown();
  }

  // Requires a loaded level; before that there is no instance to dereference.
  static GameControl& GC() { return *GameControl::Instance(); }

  // The stored level `level` opens on its scene, before play.
  void Open(int level, int coins = 0) {
    engine::PlayerPrefs::SetInt(StringMgr::CurLevel, level);
    GameSetting::SetCoinCount(coins);
    // The first level of a test has no control object yet and is loaded by scene name. Later ones
    // go through LoadLevel, after the stored level has been set above.
    if (GameControl* control = GameControl::Instance())
      control->LoadLevel();
    else
      engine::SceneManager::LoadScene("Lv " + std::to_string(level));
    RunFrames(30);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(GameControl::Instance(), nullptr);
    ASSERT_EQ(GC().CurLevel(), level);
  }
  // The tap on the in-game panel that starts play.
  static void Tap() {
    // Press and release are queued in separate frames, so the game sees a touch that lasts. The
    // point is at half the 1080 width set in Start.
    engine::Input::QueueTouch(0, engine::TouchPhase::Began, {540, 1100});
    RunFrames(1);
    engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {540, 1100});
    RunFrames(1);
  }
  // Waits for the level loaded last to be set up and on its in-game panel.
  static void UntilLevelStart() { RunFrames(30); }
  static void UntilNoAdvert() {
    // Stops after 600 frames even if the advert is still up, so a stuck one fails a later check
    // instead of hanging the run.
    for (int i = 0; i < 600 && sdk::Mediation::Instance().showing(); ++i) RunFrames(1);
    RunFrames(2);
  }
  static void UntilRewardedReady() {
    for (int i = 0; i < 120 && !sdk::Mediation::Instance().IsReady(
                                   sdk::PublisherServices::Instance().rewardedAdUnitId());
         ++i)
      RunFrames(1);
  }
  static void UntilInterstitialReady() {
    for (int i = 0; i < 120 && !sdk::Mediation::Instance().IsReady(
                                   sdk::PublisherServices::Instance().interstitialAdUnitId());
         ++i)
      RunFrames(1);
  }
  static void CloseRewardedUnpaid() {
    // Hides the advert before it has played out, so no reward is earned.
    sdk::Mediation::Instance().Hide(sdk::PublisherServices::Instance().rewardedAdUnitId());
    UntilNoAdvert();
  }

  template <class Panel>
  static Panel* FindPanel(const char* name) {
    // Looks under the canvas first, then for the object by its bare name. Null means no such
    // object or no such component on it.
    engine::GameObject* go = engine::GameObject::Find(std::string("Canvas/") + name + "(Clone)");
    if (!go) go = engine::GameObject::Find(std::string(name) + "(Clone)");
    return go ? go->GetComponent<Panel>() : nullptr;
  }
  static std::string Top() {
    const Strings stack = UIPanelManager::Instance().StackNames();
    return stack.empty() ? "" : stack.back();
  }

  // The event log since the last call, parsed.
  static std::vector<Json> Take() {
    // Taking empties the log, so lines a test still needs must be kept from this result.
    std::vector<Json> out;
    for (auto& line : engine::EventLog::TakeLines()) out.push_back(Json::parse(line));
    return out;
  }
  // Every line must have a "kind"; a missing "name" counts as empty.
  static std::vector<Json> Of(const std::vector<Json>& lines, const std::string& kind,
                              const std::string& name) {
    std::vector<Json> out;
    for (const Json& j : lines)
      if (j["kind"] == kind && j.value("name", "") == name) out.push_back(j);
    return out;
  }
  bool Logged(const std::string& text) const {
    return std::find(logs_.begin(), logs_.end(), text) != logs_.end();
  }
  // Null counts as not shown, and so does an active object under an inactive parent.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  std::uint64_t sink_ = 0;
  Strings logs_, errors_;
};

}  // namespace winlose_test
