#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Rope;

// One particle touching (or about to touch) a collider during a rope step.
struct RopeContact {
  Rope* rope = nullptr;
  int particle = 0;        // index along the rope, 0 at the start attachment
  int colliderIndex = -1;  // index in ColliderWorld
  float distance = 0;      // particle surface to collider surface as the step found it; <= 0 touching
  Vector3 point;           // on the collider's surface
  Vector3 normal;          // the collider's outward normal there
};

}  // namespace engine
