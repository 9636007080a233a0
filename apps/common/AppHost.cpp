#include "apps/common/AppHost.h"

#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Tap.h"
#include "game/boot/GameBoot.h"

using namespace engine;

bool AppHost::ParseSize(const std::string& text, int& w, int& h) {
  int a = 0, b = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a <= 0 || b <= 0)
    return false;
  w = a;
  h = b;
  return true;
}

void AppHost::AddOptions(CLI::App& app, Options& o) {
  app.add_option("--scene", o.scene, "Start directly in this scene (default: the start scene)");
  app.add_option("--script", o.script, "Input script (JSON) to play");
  app.add_option("--data-dir", o.dataDir,
                 "Folder for settings and the log file, or :memory: to keep nothing");
  app.add_option("--events", o.events, "Write the event log (JSON lines) to this file");
  app.add_option("--assets", o.assets, "Game data folder")->default_str(TETHERED_ASSETS_DIR);
  app.add_option("--screen", o.screen, "Logical screen size WxH")->default_str("1080x1920");
  app.add_option("--seed", o.seed, "Seed of the game's random choices")->default_str("1");
}

void AppHost::RegisterScriptStep(const std::string& key, InputScript::StepHandler handler) {
  script_.RegisterStep(key, std::move(handler));
}

bool AppHost::Start(const Options& o) {
  if (!ParseSize(o.screen, Screen::width, Screen::height)) {
    std::fprintf(stderr, "--screen: expected WxH, e.g. 1080x1920, got '%s'\n", o.screen.c_str());
    return false;
  }
  Application::dataPath = o.assets.empty() ? std::string(TETHERED_ASSETS_DIR) : o.assets;
  std::string dataDir = o.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : o.dataDir;
  if (dataDir.empty()) dataDir = ":memory:";  // no home folder: nothing can persist
  Application::persistentDataPath = dataDir;
  Application::isPlaying = true;
  Time::Reset();
  PlayerLoop::ResetClock();
  Random::InitState(o.seed);

  if (!o.events.empty() && !EventLog::Open(o.events)) {
    std::fprintf(stderr, "--events: cannot write '%s'\n", o.events.c_str());
    return false;
  }
  if (dataDir != ":memory:") {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    Debug::OpenLogFile(dataDir + "/tethered.log");
  }
  PlayerPrefs::Open(dataDir);

  RegisterGameComponents();
  SceneFile::InstallSceneLoader();
  Input::InstallFrameHook();
  SceneManager::sceneLoaded().AddListener([](Scene* scene, LoadSceneMode) {
    EventLog::Write("scene", {{"name", scene->name()}, {"buildIndex", scene->buildIndex()}});
  });

  if (!o.script.empty()) {
    // A tap presses and releases a control by its object path, through the normal pointer route.
    script_.RegisterStep("tap", [](const nlohmann::json& v) -> std::string {
      if (!v.is_string()) return "a tap names a control by its object path";
      return engine::ui::Tap(v.get<std::string>()).reason;
    });
    try {
      script_.LoadFile(o.script);
    } catch (const LoadError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      Debug::LogError(e.what());
      return false;
    }
    script_.InstallFrameHook();
  }

  std::string first = o.scene;
  if (first.empty()) {
    if (SceneManager::sceneCountInBuildSettings() == 0) {
      std::fprintf(stderr, "No start scene: the build list is empty or unreadable\n");
      return false;
    }
    first = SceneManager::buildList()[0];
  } else if (!std::filesystem::is_regular_file(SceneFile::ScenePath(first))) {
    std::fprintf(stderr, "--scene: no scene named '%s' (%s)\n", first.c_str(),
                 SceneFile::ScenePath(first).c_str());
    return false;
  }
  SceneManager::LoadScene(first);
  started_ = true;
  return true;
}

void AppHost::Finish() {
  if (!started_) return;
  started_ = false;
  PlayerPrefs::Save();
  EventLog::Fields end{{"frames", Time::frameCount}, {"prefs", PlayerPrefs::Entries()}};
  EventLog::Write("end", end);
  PlayerPrefs::Close();
  SceneManager::Shutdown();
  Audio::Shutdown();
  Debug::CloseLogFile();
  EventLog::Close();
  Application::isPlaying = false;
}
