/*
 * Keeps inactive objects in lists keyed by object name and hands them out again instead of making
 * new ones. GetObject takes from the list or instantiates, and BackObject deactivates an object
 * and files it. The single manager is made on first use and survives scene changes.
 */
#include "PoolMgr.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/SceneFile.h"

void PoolMgr::Reflect(engine::FieldTable<PoolMgr>&) {}

TETHERED_COMPONENT(PoolMgr)

PoolMgr* PoolMgr::Instance() {
  // An instance already marked for destruction is passed over and replaced by a new one.
  if (PoolMgr* live = instance_.get(); live && !live->destroyRequested()) return live;
  auto* go = engine::GameObject::Create("PoolMgr");
  engine::Object::DontDestroyOnLoad(go);
  instance_ = go->AddComponent<PoolMgr>();
  return instance_.get();
}

engine::GameObject* PoolMgr::GetObject(engine::GameObject* prefab) {
  if (!prefab) {
    engine::Debug::LogError("PoolMgr: GetObject was given no template; nothing is made");
    return nullptr;
  }
  auto pool = pools.find(prefab->name());
  if (pool != pools.end() && !pool->second.empty()) {
    engine::Ref<engine::GameObject> first = pool->second.front();
    // Removed before it is checked, so an entry destroyed while pooled is dropped for good and a
    // new copy is made instead.
    pool->second.erase(pool->second.begin());
    if (first && !first->destroyRequested()) {
      first->SetActive(true);
      return first.get();
    }
  }
  engine::GameObject* copy = engine::Instantiate(prefab);
  // The copy must carry the template's name, because BackObject files it by name and GetObject
  // looks there. Templates with equal names share one list.
  if (copy) copy->SetName(prefab->name());
  return copy;
}

void PoolMgr::BackObject(engine::GameObject* obj) {
  if (!obj) return;
  auto& pool = pools[obj->name()];
  // An object returned twice is filed once; otherwise two callers could be handed the same one.
  if (std::find(pool.begin(), pool.end(), obj) == pool.end()) pool.emplace_back(obj);
  if (obj->activeSelf()) obj->SetActive(false);
}

void PoolMgr::PrepareObjects(engine::GameObject* prefab, int num) { StartCoroutine(Prepare(prefab, num)); }

// The template is held as a Ref, because it may be destroyed during one of the waits; the check in
// the loop then ends the work.
engine::Coroutine PoolMgr::Prepare(engine::Ref<engine::GameObject> prefab, int num) {
  co_await engine::WaitForEndOfFrame{};
  for (int i = 0; i < num; ++i) {
    if (!prefab) co_return;  // the template went with its scene
    BackObject(GetObject(prefab.get()));
    co_await engine::WaitForEndOfFrame{};
  }
}
