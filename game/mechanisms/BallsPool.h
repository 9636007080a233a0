#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

class BoyAction;

// The ball pit: its balls are its children. Once the pets have eaten it down below endCount the
// boy sitting in it is freed and the pets are done.
class BallsPool : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BallsPool>& t);

  static constexpr int endCount = 300;
  bool haveEnd = false;
  engine::Ref<BoyAction> boy;

  void Start() override;
  void Update() override;
};
