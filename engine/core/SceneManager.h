#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// One active scene plus the scene of objects kept across loads. Loads are deferred: a load asked
// for during a frame completes at the start of the next one.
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

  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static bool hasPendingLoad();
  // Completes the pending load, if any (frame step 1). Returns whether a scene was loaded.
  static bool ProcessPendingLoad();
  // Loads at once, outside the frame (start-up and tests).
  static bool LoadSceneNow(const std::string& name);

  static Signal<Scene*, LoadSceneMode>& sceneLoaded();

  static void MoveToDontDestroyOnLoad(GameObject* go);
  // Every loaded scene: the active one, then the one kept across loads.
  static std::vector<Scene*> loadedScenes();

  // Destroys every scene and forgets the build list and the builder (end of a run, tests).
  static void Shutdown();
};

}  // namespace engine
