/*
 * Drives levels by queueing input, running frames and reading the results back from the event log.
 * StartPlayedLevels has to run first, because it loads the fixture and installs the log sink that
 * fills problems_. Play then brings a scene to the in-game state, and the pointer helpers and
 * Touch act on it from there. Take drains the event log into short strings, while Failed searches
 * the collected problems. TearDown removes the sink and resets the static engine and game state
 * that would outlive a test.
 */
#include "tests/game/support/PlayedLevelTest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/jobs/Tween.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"

namespace testing_support {

void PlayedLevelTest::StartPlayedLevels(const std::filesystem::path& fixture,
                                        std::initializer_list<const char*> resources, const std::string& name) {
  Messenger::ClearAllDelegate();
  engine::Tween::KillAll();
  StartGameLevel(fixture, resources, name);
  GameControl::keyboardShortcuts = false;
  engine::Screen::width = 1080;
  engine::Screen::height = 1920;
  problems_.clear();
  // The sink captures this, so TearDown must remove it before the fixture dies. It is added after
  // StartGameLevel, so lines logged during that call are not collected.
  sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level != engine::LogLevel::Info && !text.starts_with("Mediation")) problems_.emplace_back(text);
  });
}

void PlayedLevelTest::TearDown() {
  engine::Debug::RemoveSink(sink_);
  engine::SceneManager::Shutdown();
  sdk::PublisherServices::DestroyInstance();
  sdk::Mediation::DestroyInstance();
  Messenger::ClearAllDelegate();
  engine::Tween::KillAll();
  GameLevelTest::TearDown();
  GameControl::keyboardShortcuts = true;
}

void PlayedLevelTest::Play(const std::string& scene) {
  engine::SceneManager::LoadScene(scene);
  RunFrames(2);
  ASSERT_NE(GameControl::Instance(), nullptr);
  engine::Input::QueueTouch(0, engine::TouchPhase::Began, {540, 1400});
  RunFrames(1);
  engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {540, 1400});
  RunFrames(2);
  // A failed ASSERT returns from Play alone; the calling test carries on unless it checks for a
  // fatal failure.
  ASSERT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
}

engine::GameObject* PlayedLevelTest::Obj(const std::string& path) {
  engine::GameObject* go = engine::GameObject::Find(path);
  EXPECT_NE(go, nullptr) << path;
  return go;
}

TouchMove* PlayedLevelTest::Cat() { return Obj("catNdog/Cat")->GetComponent<TouchMove>(); }
TouchMove* PlayedLevelTest::Dog() { return Obj("catNdog/Dog")->GetComponent<TouchMove>(); }

void PlayedLevelTest::Touch(TouchMove* head, engine::Vector3 at, int frames) {
  head->transform()->SetPosition(at);
  RunFrames(frames);
}

void PlayedLevelTest::Press(engine::Vector2 at) {
  // The pointer arrives first, as a real mouse's does: a press reads where the pointer already is.
  engine::Input::QueueMouseMove(at);
  RunFrames(1);
  engine::Input::QueueMouseButton(0, true);
  RunFrames(1);
}

void PlayedLevelTest::MoveTo(engine::Vector2 at) {
  engine::Input::QueueMouseMove(at);
  RunFrames(1);
}

void PlayedLevelTest::Release() {
  engine::Input::QueueMouseButton(0, false);
  RunFrames(1);
}

std::vector<std::string> PlayedLevelTest::Take() {
  std::vector<std::string> out;
  // Taking the lines empties the log, so kinds not handled below are lost to later calls. A bus
  // event LevelInit with arguments [0] comes out as "LevelInit[0]".
  for (auto& text : engine::EventLog::TakeLines()) {
    nlohmann::json j = nlohmann::json::parse(text);
    if (j["kind"] == "bus")
      out.push_back(j["name"].get<std::string>() + j["args"].dump());
    else if (j["kind"] == "log")
      out.push_back(j["level"].get<std::string>() + ": " + j["text"].get<std::string>());
    else if (j["kind"] == "camera")
      out.push_back("camera: " + (j["live"].is_null() ? std::string("None") : j["live"].get<std::string>()));
    else if (j["kind"] == "audio")
      out.push_back("audio: " + j["clip"].get<std::string>());
  }
  return out;
}

// The match is on the whole line, and problems_ is cleared only in StartPlayedLevels, so this
// stays true after a replay in the same test.
bool PlayedLevelTest::Failed() const { return Contains(problems_, "Game Lose !"); }

int Count(const std::vector<std::string>& lines, const std::string& what) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), what));
}

bool Contains(const std::vector<std::string>& lines, const std::string& what) {
  return std::find(lines.begin(), lines.end(), what) != lines.end();
}

}  // namespace testing_support
