// Scene and template files, as the game reads them: the input is a scene file, optionally
// followed by up to three templates, each part separated by a NUL byte. The scene is
// Scenes/Fuzz.scene.json; the templates are Resources/T1..T3.prefab.json, so `"template": "T1"`
// in the scene (or in another template) instantiates them. The scene is loaded through the
// scene manager and plays three frames, then everything is torn down for the next input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/boot/GameBoot.h"

using namespace engine;

namespace {
constexpr int kTemplates = 3;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  fuzz::WriteDataFile("Config/build.json", R"({"scenes": ["Fuzz"]})");
  std::filesystem::copy_file(TETHERED_ASSETS_DIR "/Config/layers.json", fuzz::DataFile("Config/layers.json"));
  Application::isPlaying = true;
  PlayerPrefs::Open(":memory:");
  RegisterGameComponents();
  Input::InstallFrameHook();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz::Bytes(data, size);
  std::vector<std::string_view> parts;
  while (parts.size() < kTemplates) {
    std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    parts.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  parts.push_back(input);

  fuzz::WriteDataFile("Scenes/Fuzz.scene.json", parts[0]);
  for (int i = 1; i <= kTemplates; ++i) {
    std::string name = "Resources/T" + std::to_string(i) + ".prefab.json";
    if (static_cast<std::size_t>(i) < parts.size())
      fuzz::WriteDataFile(name, parts[static_cast<std::size_t>(i)]);
    else
      fuzz::RemoveDataFile(name);
  }

  Time::Reset();
  PlayerLoop::ResetClock();
  Random::InitState(1);
  SceneFile::InstallSceneLoader();
  SceneManager::LoadScene("Fuzz");
  for (int frame = 0; frame < 3; ++frame) PlayerLoop::RunFrame(1.0f / 60.0f);

  SceneManager::Shutdown();
  Resources::UnloadAll();
  Input::Reset();
  PlayerPrefs::DeleteAll();
  return 0;
}
