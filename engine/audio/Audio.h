#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// The process's audio output: one mixer and the backend it plays to. The null backend is the
// default (the headless runner, tests); the game window asks for SDL.
class Audio {
 public:
  static void UseNullBackend();
  // False when no SDL driver at all could be opened (sound is then off, clips still time out).
  static bool UseSdlBackend();
  static AudioBackend& backend();
  static const char* backendName() { return backend().name(); }
  static AudioMixer& mixer();

  // Frame hook: advances frame-clocked backends by the frame's unscaled time.
  static void Advance(float seconds);
  // Stops every voice and returns to the null backend (end of a run, tests).
  static void Shutdown();
};

}  // namespace engine
