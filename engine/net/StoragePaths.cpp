/*
 * Derives both content folders from Application's strings on every call, so nothing is cached
 * here.
 */
#include "engine/net/StoragePaths.h"

#include "engine/core/Application.h"

namespace engine {

std::string StoragePaths::streamingAssetsPath() { return Application::dataPath + "/StreamingAssets"; }
std::string StoragePaths::persistentDataPath() { return Application::persistentDataPath; }

}  // namespace engine
