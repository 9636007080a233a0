/*
 * Registers the component and lists the three members its field table exposes, each under its own
 * member name.
 */
#include "LevelSetting.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

void LevelSetting::Reflect(engine::FieldTable<LevelSetting>& t) {
  t.Field("cameraType", &LevelSetting::cameraType);
  t.Field("WinConditionsNum", &LevelSetting::WinConditionsNum);
  t.Field("EatLevel", &LevelSetting::EatLevel);
}

TETHERED_COMPONENT(LevelSetting)
