/*
 * Builds a throwaway copy of the game data on disk, points the engine's global state at it, and
 * undoes both after the test. StartGameLevel is separate from SetUp, so each fixture passes its
 * own assets and resource list. It finishes the files before it sets the data path and installs
 * the scene loader.
 */
#include "tests/game/support/GameLevelTest.h"

#include <unistd.h>

#include <string_view>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "game/boot/GameBoot.h"
#include "game/ui/UIPanelManager.h"

namespace fs = std::filesystem;

namespace testing_support {

void GameLevelTest::StartGameLevel(const fs::path& fixture, std::initializer_list<const char*> resources,
                                   const std::string& name,
                                   const std::function<void(const fs::path&)>& prepare) {
  RegisterGameComponents();  // the material and sound loaders the templates need
  // With name "skins" in process 4242 the folder is tethered-skins-4242.
  dir_ = fs::temp_directory_path() / ("tethered-" + name + "-" + std::to_string(::getpid()));
  // The copies below don't overwrite, so files left under a reused process id would make them
  // throw.
  fs::remove_all(dir_);
  fs::copy(fixture, dir_, fs::copy_options::recursive);
  fs::create_directories(dir_ / "Resources");
  // The sounds come always: the systems template and most props name their clips.
  fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Resources" / "Audio", dir_ / "Resources" / "Audio");
  // "Audio" is skipped because it is already there, and copying it again would throw.
  for (const char* r : resources)
    if (std::string_view(r) != "Audio")
      fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Resources" / r, dir_ / "Resources" / r,
               fs::copy_options::recursive);
  fs::create_directories(dir_ / "Config");
  for (const char* f : {"layers.json", "mediation.json", "publisher.json", "remote-config.json"})
    fs::copy(fs::path(TETHERED_ASSETS_DIR) / "Config" / f, dir_ / "Config" / f);
  if (prepare) prepare(dir_);
  engine::Application::dataPath = dir_.string();
  engine::Application::persistentDataPath = ":memory:";
  engine::Resources::UnloadAll();
  UIPanelManager::ResetForTests();
  ASSERT_TRUE(engine::SceneFile::InstallSceneLoader());
  engine::PlayerPrefs::DeleteAll();
  engine::Input::InstallFrameHook();
  engine::Input::Reset();
  engine::EventLog::OpenMemory();
  // Empties the log, so a test's first TakeLines starts from here.
  engine::EventLog::TakeLines();
}

void GameLevelTest::TearDown() {
  engine::EventLog::Close();
  engine::Input::Reset();
  EngineTest::TearDown();
  engine::PlayerPrefs::DeleteAll();
  UIPanelManager::ResetForTests();
  // Drops resources loaded from the scratch folder before it is deleted.
  engine::Resources::UnloadAll();
  engine::Application::dataPath = TETHERED_ASSETS_DIR;
  if (!dir_.empty()) fs::remove_all(dir_);
}

}  // namespace testing_support
