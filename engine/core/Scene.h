#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded set of root objects. Scenes are owned by the SceneManager.
class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> GetRootGameObjects() const;

  // A new root object, not yet activated when the lifecycle is suspended (see Lifecycle).
  GameObject* CreateRoot(std::string name);
  // Destroys every object of the scene now: OnDisable then OnDestroy, children first.
  void DestroyAll();

  // --- internals for GameObject re-parenting ---
  void AdoptRoot(std::unique_ptr<GameObject> go, int index = -1);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* go);
  int RootIndex(const GameObject* go) const;
  void MoveRoot(GameObject* go, int index);

 private:
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
