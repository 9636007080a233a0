/*
 * Owns the root objects of a scene in an ordered list and passes them in and out when objects
 * change parents. ReleaseRoot and AdoptRoot transfer ownership without destroying anything, and
 * MoveRoot chains the two to reorder a root.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { roots_.clear(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Scene::CreateRoot(std::string name) {
  std::unique_ptr<GameObject> go(new GameObject(std::move(name), this));
  GameObject* raw = go.get();
  roots_.push_back(std::move(go));
  return raw;
}

void Scene::DestroyAll() {
  // Weak handles, because destroying one root runs code that may destroy others or change roots_.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (GameObject* go = r.get()) Object::DestroyImmediate(go);
  roots_.clear();
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> go, int index) {
  // An index out of range, such as the default -1, appends.
  if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
  roots_.insert(roots_.begin() + index, std::move(go));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* go) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [go](auto& p) { return p.get() == go; });
  // Null tells the caller that go is not a root here; MoveRoot then does nothing.
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  roots_.erase(it);
  return out;
}

int Scene::RootIndex(const GameObject* go) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == go) return static_cast<int>(i);
  return -1;
}

void Scene::MoveRoot(GameObject* go, int index) {
  std::unique_ptr<GameObject> owned = ReleaseRoot(go);
  // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
  if (owned) AdoptRoot(std::move(owned), index);
}

}  // namespace engine
