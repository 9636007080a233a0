#pragma once
#include <string>

namespace engine {

struct Application {
  static inline int targetFrameRate = 60;
  // Read-only game data (assets/) and the player's writable data folder.
  static inline std::string dataPath;
  static inline std::string persistentDataPath;
  static inline bool isPlaying = false;
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
