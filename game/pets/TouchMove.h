#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

// A pet's head, found by the controller under the rope object; its steering comes with the pets.
class TouchMove : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
};
