#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class GameObject;
class ObjectTemplate;
class Sprite;
}  // namespace engine

class LockObjectBase;
class SlingShotBall;
class TouchMove;

// A slingshot the two pets hold by its handles. With both handles held it loads a ball; each shot
// that comes to rest loads the next; when `ballsList` runs out in play the level is won (the boy
// was the ammunition) or lost.
class SlingShot : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SlingShot>& t);

  std::shared_ptr<engine::ObjectTemplate> ballTemplate;
  // Shown to both pets when play starts with a loaded slingshot.
  std::shared_ptr<engine::Sprite> hintSprite;
  // The handles.
  std::vector<engine::Ref<LockObjectBase>> unlocks;
  // The balls still to shoot, as they stand in the scene; the first is next.
  std::vector<engine::Ref<engine::GameObject>> ballsList;
  // Aiming arrow, may be empty.
  engine::Ref<engine::GameObject> dirGuid;
  engine::Ref<SlingShotBall> curBall;
  bool NeverFail = false;
  bool readyPerfect = false;
  std::vector<engine::Ref<LockObjectBase>> locks;
  std::vector<engine::Ref<engine::GameObject>> usedBallsList;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnLevelInit(int level);
  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);
  void OnHeadUnlock(LockObjectBase* lockObj);
  void OnGameStart();
  void LoadBall();

 private:
  engine::Coroutine HintAtEndOfFrame();
};
