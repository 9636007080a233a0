#pragma once
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

// What every level scene tells the controller about itself.
class LevelSetting : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<LevelSetting>& t);

  CameraType cameraType = CameraType::None;
  int WinConditionsNum = 0;
  // The rope takes the eating materials.
  bool EatLevel = false;
};
