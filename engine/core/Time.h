/*
 * Holds the frame clock as static state shared by the whole program, read and written directly
 * with no accessors in between.
 */
#pragma once

namespace engine {

// Frame timing. Inside FixedUpdate and the physics step, deltaTime reads fixedDeltaTime.
struct Time {
  static inline float deltaTime = 1.0f / 60.0f;
  static inline float unscaledDeltaTime = 1.0f / 60.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline float timeScale = 1.0f;
  static inline double time = 0.0;
  static inline double fixedTime = 0.0;
  static inline double unscaledTime = 0.0;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;

  // Repeats the initialisers above by hand, so a default changed there has to be changed here too.
  static void Reset() {
    deltaTime = unscaledDeltaTime = 1.0f / 60.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    timeScale = 1.0f;
    time = fixedTime = unscaledTime = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace engine
