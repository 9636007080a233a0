#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

class TouchMove;

// Anything a head can bite and hold on to. The object (or one of its children) carries a collider
// tagged "LockObject"; a head touching it names the nearest LockObjectBase above that collider in
// its "LockHead" broadcast, and the target accepts by calling the head's LockHead.
class LockObjectBase : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<LockObjectBase>& t);

  // Which head may lock on; Default means either.
  CatOrDog suitHead = CatOrDog::Default;
  // While a head is locked here, the other head of the pair (the one still free); set and cleared
  // by the locking head.
  engine::Ref<TouchMove> otherHead;
};
