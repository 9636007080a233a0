/*
 * Keeps the object tree consistent while callbacks may change it. Ownership passes through
 * unique_ptr, and DetachFromOwner takes an object out of its parent or scene for reparenting,
 * scene moves and destruction. Activity changes travel down through PropagateActive, which
 * refreshes each component's lifecycle. Loops that run callbacks walk snapshots of Refs, and the
 * find functions return only active objects.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <functional>

#include "engine/core/OwnerScope.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

// Callbacks may add or remove entries, which would invalidate iterators into the live list. A Ref
// in the copy reads as null once its object is gone, so callers check each one before use.
std::vector<Ref<Component>> Snapshot(const std::vector<std::unique_ptr<Component>>& list) {
  std::vector<Ref<Component>> out;
  out.reserve(list.size());
  for (auto& c : list) out.emplace_back(c.get());
  return out;
}

std::vector<Ref<GameObject>> Snapshot(const std::vector<std::unique_ptr<GameObject>>& list) {
  std::vector<Ref<GameObject>> out;
  out.reserve(list.size());
  for (auto& c : list) out.emplace_back(c.get());
  return out;
}

// Depth-first over active objects of the loaded scenes; stops when visit returns true.
bool VisitActive(GameObject* go, const std::function<bool(GameObject*)>& visit) {
  if (!go->activeInHierarchy()) return false;
  if (visit(go)) return true;
  for (auto& child : go->children())
    if (VisitActive(child.get(), visit)) return true;
  return false;
}

void VisitLoaded(const std::function<bool(GameObject*)>& visit) {
  for (Scene* s : SceneManager::loadedScenes())
    for (GameObject* root : s->GetRootGameObjects())
      if (VisitActive(root, visit)) return;
}

}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : Object(std::move(name)), scene_(scene) {
  // The Transform becomes the first entry of components_, so the destructor, which pops from the
  // back, deletes it last.
  transform_ = AddComponent<Transform>();
}

GameObject::~GameObject() {
  // Children first, then components in reverse order; no callbacks here (DestroyNow runs them).
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
  // The object starts as a root of the parent's scene and is then reparented, so both cases share
  // one creation path.
  GameObject* go = scene->CreateRoot(std::move(name));
  if (parent) go->SetParentObject(parent->gameObject());
  return go;
}

Scene* GameObject::scene() const {
  // Only the root's scene_ counts. MoveToScene updates the root alone, so a child's own copy may
  // be out of date.
  const GameObject* go = this;
  while (go->parent_) go = go->parent_;
  return go->scene_;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  PropagateActive();
}

void GameObject::RecomputeActiveInHierarchy() { PropagateActive(); }

void GameObject::PropagateActive() {
  // The parent's cached flag already covers its ancestors, so a parent must be updated before its
  // children.
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // With no change here, the descendants see no change from above and the walk can stop.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& ref : Snapshot(components_)) {
    Component* c = ref.get();
    if (!c) continue;
    c->RefreshLifecycle();
    // Every awoken component hears it, enabled or not (a disabled one may still run coroutines).
    if (!now && c->hasAwoken()) {
      OwnerScope scope(c);
      c->OnObjectDeactivated();
    }
  }
  for (auto& ref : Snapshot(children_))
    if (GameObject* child = ref.get()) child->PropagateActive();
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Attaching comes before the refresh, because RefreshLifecycle returns early without an object.
  // On an active object, Awake and OnEnable may run before this method returns.
  raw->AttachTo(this);
  components_.push_back(std::move(component));
  raw->RefreshLifecycle();
  return raw;
}

void GameObject::RemoveComponentInstance(Component* c) {
  Ref<Component> keep(c);
  c->RunDestroyCallbacks();
  if (!keep) return;  // a callback already removed it
  // The callbacks may have added or removed components, so the position is looked up only now.
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it != siblings.end()) {
      self = std::move(*it);
      siblings.erase(it);
    }
    // The scene is read through the parent before the link is cut; from then on scene() on this
    // object returns its own scene_.
    scene_ = parent_->scene();
    parent_ = nullptr;
  } else if (scene_) {
    self = scene_->ReleaseRoot(this);
  }
  return self;
}

void GameObject::SetParentObject(GameObject* newParent, int index) {
  // A negative index appends, so with the same parent there is nothing to do. An index of 0 or
  // more reorders, counted after the object is detached: with children A, B, C, moving A to index
  // 1 gives B, A, C.
  if (newParent == parent_ && index < 0) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  Scene* targetScene = newParent ? newParent->scene() : scene();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    auto& list = newParent->children_;
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(self));
  } else {
    scene_ = targetScene;
    targetScene->AdoptRoot(std::move(self), index);
  }
  transform_->hasChanged = true;
  // The new parent may differ in activity from the old one; hooks run only where the result
  // changes.
  PropagateActive();
}

void GameObject::MoveToScene(Scene* target) {
  if (parent_) {
    // A scene holds roots, so asking to move a child moves its whole tree.
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->MoveToScene(target);
    return;
  }
  if (scene_ == target) return;
  std::unique_ptr<GameObject> self = DetachFromOwner();
  scene_ = target;
  target->AdoptRoot(std::move(self));
}

void GameObject::DestroyNow() {
  if (destroying_) return;
  // Set before any callback, so one that destroys this object again returns at once and does not
  // delete it twice.
  destroying_ = true;
  MarkDestroyRequested();
  // Children go first, while this object's components still exist. Its own callbacks then run
  // before the detach, so path() and scene() still give the old place inside them.
  for (auto& ref : Snapshot(children_))
    if (GameObject* child = ref.get()) child->DestroyNow();
  for (auto& ref : Snapshot(components_))
    if (Component* c = ref.get()) c->RunDestroyCallbacks();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  // `self` deletes this object here; when it had no owner (mid-teardown) the owner deletes it.
}

std::string GameObject::path() const {
  std::string out = name();
  for (const GameObject* p = parent_; p; p = p->parent_) out = p->name() + "/" + out;
  return out;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  auto slash = nameOrPath.find('/');
  GameObject* found = nullptr;
  if (slash == std::string::npos) {
    // The comma expression stores the match and yields true, which ends the walk at the first hit.
    VisitLoaded([&](GameObject* go) { return go->name() == nameOrPath ? (found = go, true) : false; });
    return found;
  }
  // For "a/b/c", rootName is "a" and rest is "b/c". Several roots may share a name, so the search
  // moves on when one has no active match.
  std::string rootName = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
  for (Scene* s : SceneManager::loadedScenes())
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->name() != rootName || !root->activeInHierarchy()) continue;
      if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
        return t->gameObject();
    }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  VisitLoaded([&](GameObject* go) { return go->CompareTag(tag) ? (found = go, true) : false; });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  VisitLoaded([&](GameObject* go) {
    if (go->CompareTag(tag)) out.push_back(go);
    // Returning false keeps the walk going, so that every match is collected.
    return false;
  });
  return out;
}

}  // namespace engine
