/*
 * Asks the haptics SDK for feedback, reading the vibration switch on each call, so a change
 * applies at once.
 */
#include "ShakeControl.h"

#include "engine/io/ComponentRegistry.h"
#include "game/core/GameSetting.h"
#include "sdk/haptics/Haptics.h"

TETHERED_COMPONENT(ShakeControl)

void ShakeControl::ShotLightShake() {
  if (GameSetting::ShakeSwitch()) sdk::Haptics::Selection();
}

void ShakeControl::LightShake() {
  if (GameSetting::ShakeSwitch()) sdk::Haptics::Vibrate();
}
