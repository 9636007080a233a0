#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine
class BoyAction;

// A bully who catches the boy when he walks into reach: the boy stops, the pets are out of play,
// the bad guy swings at him and the boy's fall loses the level.
class BadGuyAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BadGuyAction>& t);

  engine::Ref<engine::Animator> anim;
  // The boy he caught; he catches one.
  engine::Ref<BoyAction> theBoy;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Coroutine HitTheBoy();
};
