#pragma once
#include "game/core/Singleton.h"

// Haptic feedback, only while the vibration switch is on.
class ShakeControl : public Singleton<ShakeControl> {
 public:
  TETHERED_BASE(Singleton<ShakeControl>);

  // The lightest tick.
  void ShotLightShake();
  // The device's plain default vibration.
  void LightShake();
};
