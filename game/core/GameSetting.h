#pragma once

// Global constants and the persisted switches. The switches read and write the settings store on
// every call, so they never disagree with it.
struct GameSetting {
  static constexpr float MaxSpd = 6;
  static constexpr float _force = 45;
  static constexpr int levelCount = 60;
  static constexpr bool IsDebug = false;

  // "CoinCount", default 0; setting it broadcasts CoinCountChange with the new count.
  static int CoinCount();
  static void SetCoinCount(int value);
  // "NoAudio", 1 (the default) means sound on. Setting it applies the volume to the scene's sources.
  static bool AudioSwitch();
  static void SetAudioSwitch(bool on);
  // "ShakeSwitch", 1 (the default) means vibration on.
  static bool ShakeSwitch();
  static void SetShakeSwitch(bool on);
  // "NoAds", 1 suppresses interstitials and the banner; default 0.
  static bool NoAds();
  static void SetNoAds(bool on);

  // Every audio source of the loaded scenes at volume 1 with sound on, else 0; the listener is
  // muted while sound is off, so sounds started later stay silent too.
  static void VolumeConfig();
};
