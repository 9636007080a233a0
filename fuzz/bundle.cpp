// Bundle files, as the bundle loader reads them: the input is a bundle's bytes, opened as stored
// (a manifest) and unscrambled (any other bundle). An opened bundle's assets are loaded as text
// and as a manifest, and each of its scenes is loaded through the scene manager and plays a
// frame; then everything is torn down for the next input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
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
#include "game/bundles/MyStream.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  fuzz::WriteDataFile("Config/build.json", R"({"scenes": []})");
  Application::isPlaying = true;
  PlayerPrefs::Open(":memory:");
  RegisterGameComponents();
  Input::InstallFrameHook();
  return 0;
}

namespace {

void Use(const std::string& bytes) {
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(bytes, "Fuzz.bundle", error);
  if (!bundle) return;
  for (const std::string& name : bundle->GetAllAssetNames()) {
    (void)bundle->LoadAsset<TextAsset>(name, error);
    (void)bundle->LoadAsset<AssetBundleManifest>(name, error);
  }
  for (const std::string& scene : bundle->GetAllScenePaths()) {
    SceneManager::LoadScene(scene);
    PlayerLoop::RunFrame(1.0f / 60.0f);
  }
  bundle->Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Time::Reset();
  PlayerLoop::ResetClock();
  Random::InitState(1);
  SceneFile::InstallSceneLoader();
  std::string bytes(fuzz::Bytes(data, size));
  Use(bytes);
  MyStream::WriteData(bytes);
  Use(bytes);

  SceneManager::Shutdown();
  Resources::UnloadAll();
  Input::Reset();
  PlayerPrefs::DeleteAll();
  return 0;
}
