#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

// An obstacle that blocks without being seen: its meshes hide when it is made, its colliders stay.
class HideObstacle : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<HideObstacle>& t);

  void Awake() override;
};
