/*
 * Holds the active scene, the additive scenes and a separate scene for objects that outlive loads,
 * and changes them on request. LoadScene and LoadSceneAsync only queue an operation;
 * ProcessPendingLoad later takes the queue, builds each scene through LoadSceneNow and reports the
 * outcome through Complete. A load in Single mode replaces the active and additive scenes but
 * leaves the kept one alone. The state lives in one SceneState, created on first use and reset by
 * Shutdown.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace engine {
namespace {

struct SceneState {
  // An empty scene stands in before the first load, because LoadSceneNow and GetSceneByName
  // dereference active without a null check. Build index -1 is also what GetBuildIndexByName gives
  // for a name outside the list.
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled", -1);
  std::vector<std::unique_ptr<Scene>> additive;
  std::unique_ptr<Scene> kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  SceneManager::SceneBuilder builder;
  std::map<std::string, SceneManager::SceneBuilder> sources;
  std::vector<std::string> buildList;
  std::vector<std::shared_ptr<AsyncOperation>> pending;
  Signal<Scene*, LoadSceneMode> loaded;
};

SceneState& S() {
  static SceneState* s = new SceneState();
  return *s;
}

void Complete(AsyncOperation& op, bool succeeded) {
  op.isDone = true;
  op.succeeded = succeeded;
  // The result is set before this point, so listeners can read it from op. Moving the list out
  // lets a listener change op.completed without disturbing the loop.
  auto listeners = std::move(op.completed);
  op.completed.clear();
  for (auto& fn : listeners)
    if (fn) fn(op);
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

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { LoadSceneAsync(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  op->mode = mode;
  auto& pending = S().pending;
  if (mode == LoadSceneMode::Single) {
    // Whatever was asked for before would be replaced by this load anyway.
    std::vector<std::shared_ptr<AsyncOperation>> dropped;
    // Swapped out before completing, because a listener may ask for another load and so change
    // pending during the loop.
    dropped.swap(pending);
    for (auto& d : dropped) Complete(*d, false);
  }
  // Additive A followed by Single B completes A as failed and loads only B. Single A followed by
  // Additive B keeps both, in that order.
  pending.push_back(op);
  return op;
}

void SceneManager::LoadScene(int buildIndex) {
  auto& list = S().buildList;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list (" +
                    std::to_string(list.size()) + " scenes)");
    return;
  }
  LoadScene(list[buildIndex]);
}

bool SceneManager::hasPendingLoad() { return !S().pending.empty(); }

bool SceneManager::ProcessPendingLoad() {
  SceneState& s = S();
  bool any = false;
  // Loads asked for while these complete (by a scene's own objects) wait for the next frame.
  std::vector<std::shared_ptr<AsyncOperation>> due;
  due.swap(s.pending);
  for (auto& op : due) {
    const bool ok = LoadSceneNow(op->sceneName, op->mode);
    any = any || ok;
    Complete(*op, ok);
  }
  return any;
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  SceneState& s = S();
  // A copy, so the function being run stays alive even if the installed builder or source is
  // replaced during the build. A source registered under the scene's name takes precedence over
  // the shared builder.
  SceneBuilder builder = s.builder;
  if (auto it = s.sources.find(name); it != s.sources.end()) builder = it->second;
  if (!builder) {
    Debug::LogError("Cannot load scene '" + name + "': no scene loader is installed");
    return false;
  }
  auto next = std::make_unique<Scene>(name, GetBuildIndexByName(name));
  // The raw pointer stays valid after next is moved, since a move changes the owner and not the
  // address. The listeners below need it.
  Scene* loaded = next.get();
  {
    // New objects are built first with their lifecycle held back, so a scene that fails to
    // build leaves the running ones untouched.
    Lifecycle::Batch batch;
    if (!builder(*next)) {
      // Cleared while the batch is still open, so queued handles to the destroyed objects read as
      // null when it closes.
      next->DestroyAll();
      return false;
    }
    if (mode == LoadSceneMode::Additive) {
      s.additive.push_back(std::move(next));
    } else {
      std::unique_ptr<Scene> old = std::move(s.active);
      std::vector<std::unique_ptr<Scene>> oldAdditive = std::move(s.additive);
      s.additive.clear();
      // The new scene is installed before the old ones are torn down, so OnDisable and OnDestroy
      // handlers that ask for the active scene get the new one. The old scenes are destroyed
      // before the batch closes and the queued changes of the new objects run.
      s.active = std::move(next);
      old->DestroyAll();
      for (auto& a : oldAdditive) a->DestroyAll();
    }
  }
  // Invoked after the batch has closed, so unless an outer Batch is open, listeners see objects
  // whose queued lifecycle changes have run.
  s.loaded.Invoke(loaded, mode);
  return true;
}

bool SceneManager::UnloadScene(const std::string& name) {
  auto& additive = S().additive;
  for (auto it = additive.begin(); it != additive.end(); ++it) {
    if ((*it)->name() != name) continue;
    // Taken off the list before its objects are destroyed, so their handlers no longer find it by
    // name. Only additive scenes are searched; naming the active or kept scene returns false.
    std::unique_ptr<Scene> gone = std::move(*it);
    additive.erase(it);
    gone->DestroyAll();
    return true;
  }
  return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  SceneState& s = S();
  // When names repeat, the active scene wins, then the earliest additive one. The kept scene is
  // not searched.
  if (s.active->name() == name) return s.active.get();
  for (auto& a : s.additive)
    if (a->name() == name) return a.get();
  return nullptr;
}

void SceneManager::SetSceneSource(const std::string& name, SceneBuilder builder) {
  S().sources[name] = std::move(builder);
}
void SceneManager::RemoveSceneSource(const std::string& name) { S().sources.erase(name); }
bool SceneManager::HasSceneSource(const std::string& name) { return S().sources.count(name) > 0; }

Signal<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }

void SceneManager::MoveToDontDestroyOnLoad(GameObject* go) {
  if (go) go->MoveToScene(S().kept.get());
}

std::vector<Scene*> SceneManager::loadedScenes() {
  SceneState& s = S();
  std::vector<Scene*> scenes{s.active.get()};
  for (auto& a : s.additive) scenes.push_back(a.get());
  scenes.push_back(s.kept.get());
  return scenes;
}

void SceneManager::Shutdown() {
  SceneState& s = S();
  s.active->DestroyAll();
  for (auto& a : s.additive) a->DestroyAll();
  s.kept->DestroyAll();
  // Runs deferred destroys, including those requested during the teardown above, while the Scene
  // instances still exist.
  Object::FlushDestroyQueue();
  s.additive.clear();
  s.active = std::make_unique<Scene>("Untitled", -1);
  s.kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  s.builder = nullptr;
  s.sources.clear();
  s.buildList.clear();
  for (auto& op : s.pending) Complete(*op, false);
  s.pending.clear();
  s.loaded.RemoveAllListeners();
}

}  // namespace engine
