#pragma once
#include "engine/core/Component.h"

namespace engine {

// Marks where the game listens from (usually the main camera). Its static volume, pause and mute act
// on everything heard, sources made later included. Pause holds every sound where it is (adverts);
// mute only silences them, so they play on and end on time (the game's sound switch). The three
// are independent: unpausing or changing the volume never unmutes.
class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);
  static bool mute();
  static void SetMute(bool muted);
};

}  // namespace engine
