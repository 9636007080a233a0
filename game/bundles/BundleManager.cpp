/*
 * Loads asset bundles and their manifests, and saves downloaded files into the persistent folder.
 * LoadBundle answers from the cache, joins a load already under way or starts Download, which
 * fetches, decodes and opens the bundle and then caches its record. Asset name and scene requests
 * go through Loaded on top of that, and Init preloads every bundle the main manifest names.
 * Manifests are read directly from disk instead. The cache, the table of running loads, the main
 * manifest and the download count are shared state that Reset clears.
 */
#include "game/bundles/BundleManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Debug.h"
#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"
#include "engine/net/StoragePaths.h"
#include "game/bundles/MyStream.h"

using engine::Task;
using engine::TaskError;
namespace fs = std::filesystem;

namespace {

// Running loads by bundle name. The map is allocated once and not destroyed at exit, so a load
// that completes late can still erase its entry.
std::map<std::string, Task<std::shared_ptr<AssetBundleInfos>>>& InFlight() {
  static auto* loads = new std::map<std::string, Task<std::shared_ptr<AssetBundleInfos>>>();
  return *loads;
}

// Counts attempts: Download raises it before the request is sent, so failed downloads are
// included.
int& Downloads() {
  static int n = 0;
  return n;
}

bool HasScheme(const std::string& path) { return path.find("://") != std::string::npos; }

// The file under the persistent folder that savePath names, or empty when it would lie outside.
std::string PersistentTarget(const std::string& savePath, std::string& why) {
  const std::string root = engine::StoragePaths::persistentDataPath();
  if (root.empty() || root == ":memory:") {
    why = "there is no persistent data folder";
    return {};
  }
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
  // The two strings are joined as text, so savePath needs its own leading slash: "/data" and
  // "/a/b" give "/data/a/b". The weak form is used because the target need not exist yet.
  const fs::path target = fs::weakly_canonical(fs::absolute(root + savePath, ec), ec);
  if (ec || savePath.empty()) {
    why = "not a file of the persistent data folder";
    return {};
  }
  // Resolved through links that exist, the target must still lie strictly inside the folder.
  auto b = base.begin(), t = target.begin();
  // Compared component by component, since a text prefix would accept too much: "/data" is a
  // prefix of "/database", but the components "data" and "database" differ.
  for (; b != base.end(); ++b, ++t)
    if (t == target.end() || *b != *t) {
      why = "it would lie outside the persistent data folder " + root;
      return {};
    }
  // If the target ran out together with the base, it is the folder itself; an empty file name
  // means the path ends in a separator.
  if (t == target.end() || target.filename().empty()) {
    why = "not a file of the persistent data folder";
    return {};
  }
  return target.string();
}

// A manifest bundle is stored plain; its scenes, if any, are not served.
std::shared_ptr<engine::AssetBundle> OpenManifestBundle(const std::string& file, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = file + ": no such file";
    return nullptr;
  }
  try {
    // A read failure arrives as a LoadError and is turned into the error text, so callers only
    // have to check for null.
    return engine::AssetBundle::LoadFromMemory(engine::ReadFileBytes(file), file, error, false);
  } catch (const engine::LoadError& e) {
    error = e.what();
  }
  return nullptr;
}

}  // namespace

// The flag makes no difference here: the result is a plain path either way, and GetRequest adds
// the file scheme when it is missing.
std::string BundleManager::StreamingAssetPath(bool) { return engine::StoragePaths::streamingAssetsPath(); }

// True gives a plain path for file access, false an escaped file URL for a web request.
std::string BundleManager::PersistentPath(bool isFile) {
  const std::string path = engine::StoragePaths::persistentDataPath();
  return isFile ? path : "file://" + engine::WebRequest::EscapePath(path);
}

std::string BundleManager::StreamingAssetBundlePath(bool isFile) {
  return StreamingAssetPath(isFile) + "/" + BundleFolderName() + "/";
}

std::string BundleManager::PersistentBundlePath(bool isFile) {
  return PersistentPath(isFile) + "/" + BundleFolderName() + "/";
}

Task<std::shared_ptr<engine::WebRequest>> BundleManager::GetRequest(std::string path) {
  // A plain path (the streaming folder's form) is read as a local file.
  const std::string url = HasScheme(path) ? path : "file://" + engine::WebRequest::EscapePath(path);
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  request = co_await request->SendWebRequest();
  // Failures leave as a TaskError, so callers that await this hold a request that succeeded.
  if (!request->succeeded()) throw TaskError(request->error());
  co_return request;
}

// Concurrent callers for one name share a single download. The name alone is the key, so
// IsStreaming matters only when a new download starts.
Task<std::shared_ptr<AssetBundleInfos>> BundleManager::LoadBundle(std::string bundleName, bool IsStreaming) {
  if (auto cached = bundleDict.GetValueByKey(bundleName))
    return Task<std::shared_ptr<AssetBundleInfos>>::FromResult(cached);
  auto& inFlight = InFlight();
  if (auto it = inFlight.find(bundleName); it != inFlight.end()) return it->second;
  Task<std::shared_ptr<AssetBundleInfos>> load = Download(bundleName, IsStreaming);
  // A load that finished at once needs no entry. Otherwise the entry goes in before the call-back
  // is attached, so the erase finds it even if completion follows immediately.
  if (!load.IsCompleted()) {
    inFlight.emplace(bundleName, load);
    load.OnCompleted([bundleName](const auto&) { InFlight().erase(bundleName); });
  }
  return load;
}

Task<std::shared_ptr<AssetBundleInfos>> BundleManager::Download(std::string bundleName, bool IsStreaming) {
  const std::string path =
      (IsStreaming ? StreamingAssetBundlePath(false) : PersistentBundlePath(false)) + bundleName;
  ++Downloads();
  std::shared_ptr<engine::WebRequest> request = co_await GetRequest(path);
  std::string bytes = request->takeData();
  // Lets go of the request before the bundle is built, as its data has already been taken out.
  request.reset();
  // Has to run before the bytes are opened; manifest bundles are stored plain and skip this step.
  MyStream::WriteData(bytes);
  std::string error;
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromMemory(bytes, path, error);
  if (!bundle) {
    // Removes a leading path, which the message below already names. For path "p/x" and error
    // "p/x: bad header", the text from position 5 is kept: "bad header".
    const std::string reason = error.rfind(path + ": ", 0) == 0 ? error.substr(path.size() + 2) : error;
    throw TaskError("Null AssetBundle ,Path : " + path + " (" + reason + ")");
  }
  // Looked up again because the cache may have gained this name during the await. Returning the
  // existing record keeps one record, and one reference count, per name.
  if (auto existing = bundleDict.GetValueByKey(bundleName)) co_return existing;
  auto infos = std::make_shared<AssetBundleInfos>(std::move(bundle));
  bundleDict.Add(bundleName, infos);
  co_return infos;
}

Task<std::shared_ptr<engine::AssetBundle>> BundleManager::Loaded(std::string bundleName) {
  std::shared_ptr<AssetBundleInfos> infos = co_await LoadBundle(bundleName, true);
  // The record can outlive its bundle: Unload and Reset clear assetBundle, possibly while this
  // caller was waiting.
  if (!infos || !infos->assetBundle)
    throw TaskError("Bundle '" + bundleName + "' was unloaded while it loaded");
  co_return infos->assetBundle;
}

std::string BundleManager::NoSuch(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& what,
                                  const std::string& name) {
  return bundle->origin() + ": the bundle has no " + what + " '" + name + "'";
}

Task<void> BundleManager::Init() {
  // The flag is set only after the last bundle has loaded. If one fails, a later call starts over
  // and finds the bundles already loaded in the cache.
  if (IsIinit) co_return;
  std::shared_ptr<engine::AssetBundleManifest> manifest = LoadMainManifest(true);
  if (!manifest)
    throw TaskError("No main manifest: " + StreamingAssetBundlePath(true) + BundleFolderName() +
                    " cannot be read");
  for (const std::string& name : manifest->GetAllAssetBundles()) co_await LoadBundle(name, true);
  IsIinit = true;
}

Task<std::vector<std::string>> BundleManager::GetAllAssetNames(std::string bundleName) {
  std::shared_ptr<engine::AssetBundle> bundle = co_await Loaded(bundleName);
  co_return bundle->GetAllAssetNames();
}

// Completes once the scene load has been started, not when it is done; LoadScene waits for the
// end. An unknown scene is refused before the scene manager is asked.
Task<std::shared_ptr<engine::AsyncOperation>> BundleManager::LoadSceneSync(std::string bundleName,
                                                                           std::string sceneName,
                                                                           engine::LoadSceneMode mode) {
  std::shared_ptr<engine::AssetBundle> bundle = co_await Loaded(bundleName);
  const std::vector<std::string> scenes = bundle->GetAllScenePaths();
  if (std::find(scenes.begin(), scenes.end(), sceneName) == scenes.end())
    throw TaskError(NoSuch(bundle, "scene", sceneName));
  co_return engine::SceneManager::LoadSceneAsync(sceneName, mode);
}

Task<void> BundleManager::LoadScene(std::string bundleName, std::string sceneName,
                                    engine::LoadSceneMode mode) {
  std::shared_ptr<engine::AsyncOperation> op = co_await LoadSceneSync(bundleName, sceneName, mode);
  // Turns the operation's completion call-back into something awaitable, so a failed scene load
  // reaches the awaiting caller as an error.
  engine::TaskSource<void> loaded;
  op->completed.push_back([loaded, bundleName, sceneName](const engine::AsyncOperation& done) mutable {
    if (done.succeeded)
      loaded.SetResult();
    else
      loaded.SetError("Scene '" + sceneName + "' of bundle '" + bundleName + "' failed to load");
  });
  co_await loaded.task();
}

// Reads the file anew on each call and reports failure by logging and returning null instead of
// throwing.
std::shared_ptr<engine::AssetBundleManifest> BundleManager::LoadManifest(const std::string& name) {
  const std::string file = StreamingAssetBundlePath(true) + name;
  std::string error;
  std::shared_ptr<engine::AssetBundle> bundle = OpenManifestBundle(file, error);
  std::shared_ptr<engine::AssetBundleManifest> manifest;
  if (bundle)
    manifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName, error);
  if (!manifest)
    engine::Debug::LogError(error.empty() ? file + ": the bundle holds no AssetBundleManifest" : error);
  return manifest;
}

std::shared_ptr<engine::AssetBundleManifest> BundleManager::LoadMainManifest(bool IsStreaming) {
  // The first manifest that loads is kept, and IsStreaming has no effect after that. A failure is
  // not remembered, so the next call reads the file again.
  if (MainManifest) return MainManifest;
  // The main manifest's file carries the same name as the folder it lies in.
  const std::string file =
      (IsStreaming ? StreamingAssetBundlePath(true) : PersistentBundlePath(true)) + BundleFolderName();
  std::string error;
  std::shared_ptr<engine::AssetBundle> bundle = OpenManifestBundle(file, error);
  if (bundle)
    MainManifest =
        bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName, error);
  if (!MainManifest)
    engine::Debug::LogError(error.empty() ? file + ": the bundle holds no AssetBundleManifest" : error);
  return MainManifest;
}

Task<void> BundleManager::SaveToPersistent(std::string url, std::string savePath) {
  std::string why;
  const std::string target = PersistentTarget(savePath, why);
  // Checked before the request, so a bad destination costs no download.
  if (target.empty()) throw TaskError("Cannot save " + url + " as '" + savePath + "': " + why);
  std::shared_ptr<engine::WebRequest> request = co_await GetRequest(url);
  // True when the target lies directly in the bundle folder. The "x" is only a dummy file name,
  // used so that both parents are resolved in the same way.
  if (fs::path(target).parent_path() ==
      fs::path(PersistentTarget("/" + BundleFolderName() + "/x", why)).parent_path()) {
    // A bundle replaces the one the game has only when it opens: a damaged download must not
    // take the place of a sound file.
    std::string bytes = request->data();
    // Decoding touches only this test copy; the file is written below exactly as received. The
    // main manifest, named like the folder, is plain and must not be decoded.
    if (fs::path(target).filename() != BundleFolderName()) MyStream::WriteData(bytes);
    std::string error;
    if (!engine::AssetBundle::LoadFromMemory(bytes, url, error, false))
      throw TaskError("Cannot save " + url + " as " + target + ": " + error);
  }
  // Written beside the target and renamed over it only when complete, so a failure at any point
  // leaves the earlier file as it was.
  std::error_code ec;
  // An error here is not examined, because a missing folder makes the write below fail and be
  // reported there.
  fs::create_directories(fs::path(target).parent_path(), ec);
  // The process id keeps two processes saving the same file from writing into one partial file.
  const std::string part = target + ".part" + std::to_string(::getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(request->data().data(), static_cast<std::streamsize>(request->data().size()));
    // Closed before the check, so that a failure while flushing the last buffered bytes is also
    // seen.
    out.close();
    if (!out) {
      fs::remove(part, ec);
      throw TaskError("Cannot save " + url + " as " + target + ": the file cannot be written");
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    throw TaskError("Cannot save " + url + " as " + target + ": " + ec.message());
  }
}

Task<void> BundleManager::CopyToPersistent(std::string fileName) {
  // Only a single path component is accepted: "a/b" or ".." would name something other than a file
  // directly in the bundle folder.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
    throw TaskError("Cannot copy '" + fileName + "': not the name of a bundle file");
  co_await SaveToPersistent(StreamingAssetBundlePath(false) + fileName,
                            "/" + BundleFolderName() + "/" + fileName);
}

// True means a record was found, not that the bundle is gone, since other references may remain.
// The local pointer keeps the record alive while it removes itself from the cache.
bool BundleManager::Unload(const std::string& bundleName) {
  std::shared_ptr<AssetBundleInfos> infos = bundleDict.GetValueByKey(bundleName);
  if (!infos) return false;
  infos->Unload();
  return true;
}

int BundleManager::bundleDownloads() { return Downloads(); }

void BundleManager::Reset() {
  // Unloads whatever the reference counts say. It does not call the record's own Unload, which
  // would remove entries from the dictionary during this loop.
  for (auto& infos : bundleDict.Values()) {
    if (infos->assetBundle) infos->assetBundle->Unload(false);
    infos->assetBundle = nullptr;
  }
  bundleDict.Clear();
  InFlight().clear();
  MainManifest = nullptr;
  IsIinit = false;
  Downloads() = 0;
}
