#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A load asked for now that completes in a later frame: `isDone` once it ran, `succeeded` when the
// scene was built. Listeners added before then are called once, when it completes.
struct AsyncOperation {
  std::string sceneName;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool isDone = false;
  bool succeeded = false;
  std::vector<std::function<void(const AsyncOperation&)>> completed;
};

// One active scene, the scenes loaded additively beside it, and the scene of objects kept across
// loads. Loads are deferred: a load asked for during a frame completes at the start of the next
// one, in the order asked; a single load drops the loads asked for before it and every additive
// scene with the old active one.
class SceneManager {
 public:
  // Fills a new scene with the objects of the named scene; false (with the error logged) when
  // it cannot. Installed by the scene loader of the io module.
  using SceneBuilder = std::function<bool(Scene& scene)>;

  static void SetSceneBuilder(SceneBuilder builder);
  static void SetBuildList(std::vector<std::string> sceneNames);
  static const std::vector<std::string>& buildList();
  static int sceneCountInBuildSettings();
  static int GetBuildIndexByName(const std::string& name);  // -1 when absent

  static Scene* GetActiveScene();
  static Scene* dontDestroyOnLoadScene();

  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static bool hasPendingLoad();
  // Completes the pending loads, if any (frame step 1). Returns whether a scene was loaded.
  static bool ProcessPendingLoad();
  // Loads at once, outside the frame (start-up and tests).
  static bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys an additively loaded scene now; false when no such scene is loaded beside the active one.
  static bool UnloadScene(const std::string& name);
  // The active scene or an additive one of that name, else null.
  static Scene* GetSceneByName(const std::string& name);

  // A scene that does not come from the scene loader (a downloaded bundle's): loads of `name` use
  // `builder` until the source is removed. Replaces an earlier source of that name.
  static void SetSceneSource(const std::string& name, SceneBuilder builder);
  static void RemoveSceneSource(const std::string& name);
  static bool HasSceneSource(const std::string& name);

  static Signal<Scene*, LoadSceneMode>& sceneLoaded();

  static void MoveToDontDestroyOnLoad(GameObject* go);
  // Every loaded scene: the active one, the additive ones in load order, then the one kept across loads.
  static std::vector<Scene*> loadedScenes();

  // Destroys every scene and forgets the build list and the builder (end of a run, tests).
  static void Shutdown();
};

}  // namespace engine
