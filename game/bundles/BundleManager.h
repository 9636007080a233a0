#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/SceneManager.h"
#include "engine/jobs/Task.h"
#include "engine/net/WebRequest.h"
#include "game/bundles/AssetBundleInfos.h"
#include "game/bundles/DoubleMap.h"

// Loads content packed as bundles from the streaming assets (read-only, shipped) and the
// persistent data folder (downloads), caches bundles by name, gives their assets and scenes,
// saves downloads into the persistent folder and releases bundles by name. Bundle files are
// stored scrambled (MyStream) except the manifest bundles. Every operation starts on the main
// thread; the asynchronous ones return tasks that complete in a later frame or at once, with the
// reason (naming the file or address) when they fail. Nothing else of the game calls it.
class BundleManager {
 public:
  static inline bool IsIinit = false;
  static inline DoubleMap<std::string, std::shared_ptr<AssetBundleInfos>> bundleDict;
  static inline std::shared_ptr<engine::AssetBundleManifest> MainManifest;

  static std::string BundleFolderName() { return "ABundles"; }
  // isFile false gives the form for web requests (file:// for the persistent folder).
  static std::string StreamingAssetPath(bool isFile);
  static std::string PersistentPath(bool isFile);
  static std::string StreamingAssetBundlePath(bool isFile);
  static std::string PersistentBundlePath(bool isFile);

  // Once per process: loads every bundle of the streaming folder's main manifest, in order.
  static engine::Task<void> Init();
  // The cached record of `bundleName`, or the bundle loaded from the streaming (true) or
  // persistent folder. Overlapping loads of one name share one download.
  static engine::Task<std::shared_ptr<AssetBundleInfos>> LoadBundle(std::string bundleName, bool IsStreaming);

  // Each loads the bundle (the cached one, else from the streaming folder) first.
  template <class T>
  static engine::Task<std::shared_ptr<T>> LoadAsset(std::string bundleName, std::string name) {
    std::shared_ptr<engine::AssetBundle> bundle = co_await Loaded(bundleName);
    std::string error;
    auto asset = bundle->LoadAsset<T>(name, error);
    if (!asset) throw engine::TaskError(error.empty() ? NoSuch(bundle, "asset", name) : error);
    co_return asset;
  }
  template <class T>
  static engine::Task<std::vector<std::shared_ptr<T>>> LoadAllAssets(std::string bundleName) {
    std::shared_ptr<engine::AssetBundle> bundle = co_await Loaded(bundleName);
    co_return bundle->LoadAllAssets<T>();
  }
  static engine::Task<std::vector<std::string>> GetAllAssetNames(std::string bundleName);
  // Completes when the scene has loaded (single or additive) in a later frame.
  static engine::Task<void> LoadScene(std::string bundleName, std::string sceneName,
                                      engine::LoadSceneMode mode);
  // Completes once the load is asked for, with the engine's load operation.
  static engine::Task<std::shared_ptr<engine::AsyncOperation>> LoadSceneSync(std::string bundleName,
                                                                             std::string sceneName,
                                                                             engine::LoadSceneMode mode);

  // The manifest of the streaming folder's manifest bundle `name`; not cached. Null (logged) when
  // it cannot be read.
  static std::shared_ptr<engine::AssetBundleManifest> LoadManifest(const std::string& name);
  // The main manifest, cached from its first load (from the streaming or the persistent folder).
  static std::shared_ptr<engine::AssetBundleManifest> LoadMainManifest(bool IsStreaming);

  // Downloads `url` into the persistent data folder + savePath ("/ABundles/level7"). The old
  // file is replaced only by a complete download; a path leaving the folder is refused.
  static engine::Task<void> SaveToPersistent(std::string url, std::string savePath);
  // Places the streaming folder's bundle file `fileName` into the persistent bundle folder.
  static engine::Task<void> CopyToPersistent(std::string fileName);
  // GET of a URL or of a plain file path; fails with the reason (network error, error status).
  static engine::Task<std::shared_ptr<engine::WebRequest>> GetRequest(std::string path);

  // Releases a cached bundle; false when the name is not cached.
  static bool Unload(const std::string& bundleName);

  // Bundle downloads started since the last reset (tests).
  static int bundleDownloads();
  // Releases every bundle and forgets the manifest and Init (tests, end of a run).
  static void Reset();

 private:
  static engine::Task<std::shared_ptr<engine::AssetBundle>> Loaded(std::string bundleName);
  static engine::Task<std::shared_ptr<AssetBundleInfos>> Download(std::string bundleName, bool IsStreaming);
  static std::string NoSuch(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& what,
                            const std::string& name);
};
