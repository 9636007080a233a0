#pragma once
#include <string>

namespace engine {

// The two folders content can be read from: the read-only streaming assets shipped with the game
// (<Application::dataPath>/StreamingAssets) and the player's writable data folder
// (Application::persistentDataPath). Neither ends with a separator.
struct StoragePaths {
  static std::string streamingAssetsPath();
  static std::string persistentDataPath();
};

}  // namespace engine
