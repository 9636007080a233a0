#pragma once
#include "engine/core/Component.h"

namespace engine {

// Marks where the game listens from (usually the main camera). Its static volume and pause act on
// everything heard: the game's sound switch and pause menu use them.
class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
