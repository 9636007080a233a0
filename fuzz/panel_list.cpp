// The panel list, as UIPanelManager reads it: the input is the text resource
// Resources/UIPanelTypeJson.json. Each input starts a fresh manager (its tests-only reset) under a
// scene with a "Canvas", which pushes the first types the input lists and two fixed ones, then
// pops them all. The fixture panel templates (tests/game/ui/data) are copied in once, so listed
// paths such as "UI/Panels/GameWinPanel" make real panels; any other path takes the error paths.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "game/ui/UIPanelInfoList.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"

using namespace engine;

namespace {
constexpr std::size_t kListedPushes = 4;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  Application::isPlaying = true;
  std::filesystem::copy(TETHERED_PANEL_FIXTURES "/Resources/UI", fuzz::DataFile("Resources/UI"),
                        std::filesystem::copy_options::recursive);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  const std::string file = fuzz::WriteDataFile("Resources/UIPanelTypeJson.json", text);

  // The types to push: the first few the input lists (when it reads), then two fixture ones.
  std::vector<std::string> types;
  try {
    std::set<std::string> seen;
    for (const UIPanelInfo& info : UIPanelInfoList::FromJson(text, file).panelInfoList)
      if (types.size() < kListedPushes && seen.insert(info.panelType).second) types.push_back(info.panelType);
  } catch (const LoadError&) {
  }
  types.push_back(UIPanelType::GameWinPanel);
  types.push_back(UIPanelType::LuckySkinPanel);

  GameObject::Create("Canvas");
  UIPanelManager::ResetForTests();
  UIPanelManager& manager = UIPanelManager::Instance();
  for (const std::string& type : types) manager.PushPanel(type);
  manager.PausePanel();
  for (std::size_t i = 0; i < types.size(); ++i) manager.PopPanel();
  if (!manager.StackNames().empty()) __builtin_trap();
  // Pushing again after the pops takes the cached panels.
  if (!types.empty()) manager.PushPanel(types.front());

  UIPanelManager::ResetForTests();
  SceneManager::Shutdown();
  Resources::UnloadAll();
  return 0;
}
