#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/pets/LockObjectBase.h"

namespace engine {
class HingeJoint;
}

// A valid lock target with no reaction of its own: the ice-cream spawner on the head takes up its
// "LockHead" events.
class IceCreamLock : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);

  engine::HingeJoint* hingeJoint() const { return _hingeJoint.get(); }

  void Awake() override;

 private:
  engine::Ref<engine::HingeJoint> _hingeJoint;
};
