#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/Coroutine.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class GameObject;
}

// Inactive copies of templates kept for reuse, pooled by object name: a copy taken from the pool
// carries exactly its template's name, so it goes back to the same pool. The pool lives on its
// own object, "PoolMgr", kept across scene loads; copies that went with their scene are replaced
// by new ones when asked for.
class PoolMgr : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<PoolMgr>& t);

  static PoolMgr* Instance();

  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> pools;

  // The first pooled copy named like `prefab`, active; else a new copy. Null (logged) without a
  // template.
  engine::GameObject* GetObject(engine::GameObject* prefab);
  void BackObject(engine::GameObject* obj);
  // From the end of this frame, `num` frames in a row take a copy and put it back.
  void PrepareObjects(engine::GameObject* prefab, int num);

 private:
  engine::Coroutine Prepare(engine::Ref<engine::GameObject> prefab, int num);

  inline static engine::Ref<PoolMgr> instance_;
};
