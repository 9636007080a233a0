#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// The list of bundles and what each needs, kept as the asset "AssetBundleManifest"
// (AssetBundleManifest.json) of a manifest bundle:
//   {"bundles": {"level7": {"dependencies": ["shared"]}, "shared": {"dependencies": []}}}
class AssetBundleManifest final : public Asset {
 public:
  static constexpr const char* kAssetName = "AssetBundleManifest";

  // Bundle names in name order.
  std::vector<std::string> GetAllAssetBundles() const;
  std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
  // Every bundle `bundle` needs, directly or not, those needed first; each once, itself never.
  std::vector<std::string> GetAllDependencies(const std::string& bundle) const;

  std::map<std::string, std::vector<std::string>> bundles;

  // Parses the manifest's JSON; throws LoadError naming `file` (unknown dependencies included).
  static std::shared_ptr<AssetBundleManifest> Parse(const std::string& text, const std::string& file);
  static std::string Write(const std::map<std::string, std::vector<std::string>>& bundles);
  // Registers the Resources loader of manifests (".json"); done by the bundle module on first use.
  static void RegisterLoader();
};

}  // namespace engine
