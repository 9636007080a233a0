/*
 * Reads, writes and queries the map from bundle names to the bundles each one needs. Parse builds
 * the map from JSON and throws LoadError on a wrong shape or a dependency that has no entry, so in
 * a manifest it returns each dependency is itself a key. The queries only read the map, and Write
 * produces the layout that Parse reads. RegisterLoader connects Parse to Resources, so that a
 * manifest loads like other assets.
 */
#include "engine/bundle/AssetBundleManifest.h"

#include <functional>
#include <mutex>
#include <set>

#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"

namespace engine {

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (auto& [name, deps] : bundles) names.push_back(name);
  return names;
}

// An unknown bundle gives an empty list, the same answer as a bundle without dependencies.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundle) const {
  auto it = bundles.find(bundle);
  return it == bundles.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundle) const {
  std::vector<std::string> out;
  // Starting with the bundle itself keeps it out of the result even when a cycle leads back to it.
  std::set<std::string> seen{bundle};
  // Depth first, dependencies before their dependants; a cycle is cut where it closes.
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    for (const std::string& dep : GetDirectDependencies(name)) {
      if (!seen.insert(dep).second) continue;
      visit(dep);
      // Added only after its own dependencies: if a needs b and c, and b needs c, the result for a
      // is c, b.
      out.push_back(dep);
    }
  };
  visit(bundle);
  return out;
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(const std::string& text,
                                                                const std::string& file) {
  Json j = ParseJsonText(text, file);
  if (!j.is_object() || !j.contains("bundles") || !j["bundles"].is_object())
    throw LoadError(file, "", "a manifest is an object with a \"bundles\" object");
  auto m = std::make_shared<AssetBundleManifest>();
  for (auto& [name, entry] : j["bundles"].items()) {
    const std::string where = "/bundles/" + name;
    if (name.empty()) throw LoadError(file, where, "a bundle needs a name");
    if (!entry.is_object() || !entry.contains("dependencies") || !entry["dependencies"].is_array())
      throw LoadError(file, where, "expected an object with a \"dependencies\" array");
    std::vector<std::string> deps;
    for (auto& d : entry["dependencies"]) {
      if (!d.is_string()) throw LoadError(file, where + "/dependencies", "expected bundle names");
      deps.push_back(d.get<std::string>());
    }
    m->bundles[name] = std::move(deps);
  }
  // Checked once the map is complete, since a dependency's own entry may come later in the file.
  for (auto& [name, deps] : m->bundles)
    for (auto& d : deps)
      if (!m->bundles.count(d))
        throw LoadError(file, "/bundles/" + name + "/dependencies",
                        "'" + d + "' is not a bundle of the manifest");
  return m;
}

std::string AssetBundleManifest::Write(const std::map<std::string, std::vector<std::string>>& bundles) {
  Json j = Json::object();
  // Set even when there are no bundles, because Parse rejects anything but an object here.
  j["bundles"] = Json::object();
  for (auto& [name, deps] : bundles) j["bundles"][name] = {{"dependencies", deps}};
  return j.dump(2) + "\n";
}

void AssetBundleManifest::RegisterLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    Resources::RegisterLoader<AssetBundleManifest>(
        {".json"}, [](const std::string&, const std::string& file) -> std::shared_ptr<Asset> {
          return Parse(ReadFileBytes(file), file);
        });
  });
}

}  // namespace engine
