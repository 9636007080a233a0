#include "engine/core/SceneManager.h"

#include <memory>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace engine {
namespace {

struct SceneState {
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled", -1);
  std::unique_ptr<Scene> kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  SceneManager::SceneBuilder builder;
  std::vector<std::string> buildList;
  std::optional<std::string> pending;
  Signal<Scene*, LoadSceneMode> loaded;
};

SceneState& S() {
  static SceneState* s = new SceneState();
  return *s;
}

}  // namespace

void SceneManager::SetSceneBuilder(SceneBuilder builder) { S().builder = std::move(builder); }
void SceneManager::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }
const std::vector<std::string>& SceneManager::buildList() { return S().buildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildList.size()); }

int SceneManager::GetBuildIndexByName(const std::string& name) {
  auto& list = S().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

Scene* SceneManager::GetActiveScene() { return S().active.get(); }
Scene* SceneManager::dontDestroyOnLoadScene() { return S().kept.get(); }

void SceneManager::LoadScene(const std::string& name) { S().pending = name; }

void SceneManager::LoadScene(int buildIndex) {
  auto& list = S().buildList;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list (" +
                    std::to_string(list.size()) + " scenes)");
    return;
  }
  S().pending = list[buildIndex];
}

bool SceneManager::hasPendingLoad() { return S().pending.has_value(); }

bool SceneManager::ProcessPendingLoad() {
  SceneState& s = S();
  if (!s.pending) return false;
  std::string name = std::move(*s.pending);
  s.pending.reset();
  return LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  SceneState& s = S();
  if (!s.builder) {
    Debug::LogError("Cannot load scene '" + name + "': no scene loader is installed");
    return false;
  }
  auto next = std::make_unique<Scene>(name, GetBuildIndexByName(name));
  {
    // New objects are built first with their lifecycle held back, so a scene that fails to
    // build leaves the running one untouched.
    Lifecycle::Batch batch;
    if (!s.builder(*next)) {
      next->DestroyAll();
      return false;
    }
    std::unique_ptr<Scene> old = std::move(s.active);
    s.active = std::move(next);
    old->DestroyAll();
  }
  s.loaded.Invoke(s.active.get(), LoadSceneMode::Single);
  return true;
}

Signal<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }

void SceneManager::MoveToDontDestroyOnLoad(GameObject* go) {
  if (go) go->MoveToScene(S().kept.get());
}

std::vector<Scene*> SceneManager::loadedScenes() { return {S().active.get(), S().kept.get()}; }

void SceneManager::Shutdown() {
  SceneState& s = S();
  s.active->DestroyAll();
  s.kept->DestroyAll();
  Object::FlushDestroyQueue();
  s.active = std::make_unique<Scene>("Untitled", -1);
  s.kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  s.builder = nullptr;
  s.buildList.clear();
  s.pending.reset();
  s.loaded.RemoveAllListeners();
}

}  // namespace engine
