#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A bundle: one zip archive of named entries (scene files, templates, materials, textures, clips,
// record assets) with a table of contents, "toc.json", that lists every entry with its size and
// CRC-32. Opening checks the whole archive against the table, so a damaged or foreign file is
// refused before anything of it is used. Its assets load through the same loaders as Resources;
// its scenes ("Scenes/<name>.scene.json") load by name through SceneManager while it is loaded.
class AssetBundle final : public Asset {
 public:
  static constexpr const char* kTableOfContents = "toc.json";
  static constexpr int kFormat = 1;
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxTotalBytes = std::size_t{256} << 20;

  // Opens a bundle from its bytes; `origin` (a file or address) names it in errors. Null with the
  // reason in `error` when the bytes are not a sound bundle. Without `serveScenes` its scenes are
  // not made loadable (a bundle opened only to be checked).
  static std::shared_ptr<AssetBundle> LoadFromMemory(const std::string& bytes, const std::string& origin,
                                                     std::string& error, bool serveScenes = true);

  // An entry path is relative, with '/' between non-empty parts, none of them "." or "..".
  static bool IsSafeEntryPath(const std::string& path);

  ~AssetBundle() override;

  const std::string& bundleName() const { return bundleName_; }
  const std::string& origin() const { return origin_; }
  bool isUnloaded() const { return unloaded_; }

  // Entry paths of the assets (every entry but the scenes), in table order.
  std::vector<std::string> GetAllAssetNames() const;
  // Names of the scenes, in table order.
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(const std::string& name) const;

  // The asset `name` (an entry path, or one without the loader's ending, as in Resources) read
  // as `type`. Loads once per bundle; null with the reason in `error` (empty when absent).
  std::shared_ptr<Asset> LoadAsset(const std::string& name, std::type_index type, std::string& error);
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& name, std::string& error) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name, std::type_index(typeid(T)), error));
  }
  // Every asset whose entry ends as `type`'s loader reads; those that fail are logged and skipped.
  std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::type_index type);
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadAllAssets(std::type_index(typeid(T))))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    return out;
  }
  // The bytes of an entry, or null when there is none.
  const std::string* EntryBytes(const std::string& path) const;

  // Releases the entries and the scenes. Assets already loaded stay alive with whoever holds
  // them; with `unloadAllLoadedObjects` the bundle also forgets them (it never destroys them).
  void Unload(bool unloadAllLoadedObjects);

 private:
  AssetBundle() = default;
  std::string Materialize(const std::string& path, std::string& error);

  struct Entry {
    std::string path;
    std::string bytes;
  };
  std::string bundleName_;
  std::string origin_;
  std::vector<Entry> entries_;                 // table order
  std::map<std::string, std::size_t> byPath_;  // entry path → index
  std::map<std::string, std::string> scenes_;  // scene name → entry path
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> loaded_;
  std::string folder_;  // where entries are written for the loaders
  bool unloaded_ = false;
  bool servesScenes_ = true;
};

// CRC-32 (zlib's) of some bytes, as the table of contents stores it: 8 lower-case hex digits.
std::string BundleChecksum(const std::string& bytes);

}  // namespace engine
