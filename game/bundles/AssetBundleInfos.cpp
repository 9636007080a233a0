/*
 * Counts a bundle's references down and, at zero, drops it from cache and memory.
 */
#include "game/bundles/AssetBundleInfos.h"

#include "game/bundles/BundleManager.h"

void AssetBundleInfos::Unload() {
  --referencedCount;
  if (referencedCount > 0) return;
  BundleManager::bundleDict.RemoveByValue(shared_from_this());
  if (assetBundle) assetBundle->Unload(false);
  assetBundle = nullptr;
}
