#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameEnums.h"
#include "tests/game/support/GameLevelTest.h"

namespace mechanisms_test {

// A painting, cleaning or mowing fixture level on the real templates, played with the A/B group given.
class SurfaceLevelTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/assets", {"Mechanisms", "Pets", "Skins", "TempMat"},
                   "mechanisms");
  }

  void Load(const std::string& scene, ABTestGroup group, bool inGame = true) {
    engine::SceneManager::LoadScene(scene);
    RunFrames(2);
    ASSERT_NE(engine::GameObject::Find("LevelSetting"), nullptr) << scene << " did not load";
    // The advert manager takes the group from the remote configuration once its mediation is
    // ready, a few frames after it starts; the test's group is set after that.
    if (!sdkReady_) {
      SDKManager::Instance();
      RunFrames(20);
      sdkReady_ = true;
    }
    engine::PlayerPrefs::SetInt("level_optimized", static_cast<int>(group));
    if (inGame) GameControl::Instance()->gameProcess = GameProcess::InGame;
    Bus();
  }

  static engine::GameObject* Obj(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }

  // Bus events since the last call, as "Name[args]".
  static std::vector<std::string> Bus() {
    std::vector<std::string> out;
    for (auto& text : engine::EventLog::TakeLines()) {
      nlohmann::json j = nlohmann::json::parse(text);
      if (j["kind"] == "bus") out.push_back(j["name"].get<std::string>() + j["args"].dump());
    }
    return out;
  }
  bool sdkReady_ = false;

  static int Count(const std::vector<std::string>& lines, const std::string& what) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), what));
  }
};

}  // namespace mechanisms_test
