#pragma once
#include <cstdint>
#include <memory>

#include "engine/bundle/AssetBundle.h"

// A loaded bundle with its reference count (1 when created; a repeated load does not raise it).
class AssetBundleInfos : public std::enable_shared_from_this<AssetBundleInfos> {
 public:
  explicit AssetBundleInfos(std::shared_ptr<engine::AssetBundle> bundle) : assetBundle(std::move(bundle)) {}

  // Releases one reference; at 0 the record leaves BundleManager's cache and the bundle is
  // unloaded, while the assets already loaded from it stay alive with their holders.
  void Unload();

  std::shared_ptr<engine::AssetBundle> assetBundle;
  std::int32_t referencedCount = 1;
};
