#pragma once

namespace sdk {

// Short vibration pulses: a light selection tick and the default vibration. On a device with an
// SDL haptic (rumble) device the pulse is felt; with none, or headless, nothing happens. Every
// pulse asked for while haptics are enabled is written to the event log ("haptic": type).
class Haptics {
 public:
  static void Selection();
  static void Vibrate();

  // The player's vibration setting; a disabled pulse is neither felt nor logged.
  static bool enabled();
  static void SetEnabled(bool value);

  // Uses SDL's first haptic device when one is present (the game window); false when there is
  // none. Until then, and after UseNoDevice, pulses are only logged.
  static bool UseSdlDevice();
  static void UseNoDevice();
  static bool hasDevice();
};

}  // namespace sdk
