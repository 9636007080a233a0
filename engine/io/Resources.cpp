/*
 * Turns a resource path and a type into a shared asset. Load looks in the cache first, then picks
 * the loader registered for the type, finds the file by that loader's extensions, runs the loader
 * and caches what it returns. LoadFile runs the same loaders on a file the caller names, past both
 * the path check and the cache. Loaders and cache sit in one process-wide state without a lock,
 * and loader exceptions leave here as error text rather than as throws.
 */
#include "engine/io/Resources.h"

#include <filesystem>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"

namespace engine {
namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

struct ResourceState {
  std::map<std::type_index, LoaderEntry> loaders;
  // The type is part of the key, so one path loaded as two types gives two separate assets.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  bool builtinsRegistered = false;
};

ResourceState& R() {
  // Allocated once and not deleted, so code running during static destruction can still reach it.
  static ResourceState* s = new ResourceState();
  return *s;
}

// Runs a loader on `file`: what it throws becomes `error`, naming the file; a null asset (nothing
// loadable there) comes back as it is.
std::shared_ptr<Asset> RunLoader(const LoaderEntry& entry, const std::string& path, const std::string& file,
                                 std::string& error) {
  try {
    std::shared_ptr<Asset> asset = entry.loader(path, file);
    // Null with `error` still empty: Load passes this on silently, while LoadFile supplies a
    // reason of its own.
    if (!asset) return nullptr;
    asset->SetResourcePath(path);
    // A name set by the loader wins; otherwise "Skins/SkinData" gives "SkinData".
    if (asset->name().empty()) asset->SetName(std::filesystem::path(path).filename().string());
    return asset;
  } catch (const LoadError& e) {
    error = e.what();
  } catch (const Json::exception& e) {
    error = LoadError(file, "", JsonErrorReason(e)).what();
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
  }
  return nullptr;
}

void RegisterBuiltins() {
  ResourceState& s = R();
  if (s.builtinsRegistered) return;
  s.builtinsRegistered = true;
  s.loaders[std::type_index(typeid(TextAsset))] = {
      {".txt", ".json", ".bytes"}, [](const std::string&, const std::string& file) -> std::shared_ptr<Asset> {
        auto t = std::make_shared<TextAsset>();
        t->text = ReadFileBytes(file);
        return t;
      }};
}

// A resource path must stay inside the resource folder.
bool IsSafeResourcePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  std::filesystem::path p(path);
  // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  // Built-ins go in first; registered later, they would overwrite a caller's own TextAsset loader.
  RegisterBuiltins();
  R().loaders[type] = {std::move(extensions), std::move(loader)};
}

std::string Resources::root() { return Application::dataPath + "/Resources"; }

std::string Resources::Locate(const std::string& path, const std::vector<std::string>& extensions) {
  if (!IsSafeResourcePath(path)) return {};
  std::error_code ec;
  for (auto& ext : extensions) {
    // The extension is appended, not substituted: "a.json" tries "a.json.json" before the exact
    // name below.
    std::string candidate = root() + "/" + path + ext;
    // With an error_code the check does not throw; a path that cannot be examined counts as no
    // file.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  std::string exact = root() + "/" + path;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  return {};
}

std::shared_ptr<Asset> Resources::Load(const std::string& path, std::type_index type) {
  std::string error;
  std::shared_ptr<Asset> asset = Load(path, type, error);
  if (!error.empty()) Debug::LogError(error);
  return asset;
}

std::shared_ptr<Asset> Resources::Load(const std::string& path, std::type_index type, std::string& error) {
  RegisterBuiltins();
  error.clear();
  ResourceState& s = R();
  auto key = std::make_pair(type, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) {
    error = "Resources: no loader for the type asked for '" + path + "'";
    return nullptr;
  }
  std::string file = Locate(path, loader->second.extensions);
  if (file.empty()) return nullptr;
  std::shared_ptr<Asset> asset = RunLoader(loader->second, path, file, error);
  // Failures are not cached, so the next Load looks at the disk again.
  if (asset) s.cache[key] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::LoadFile(const std::string& path, const std::string& file,
                                           std::type_index type, std::string& error) {
  RegisterBuiltins();
  error.clear();
  auto loader = R().loaders.find(type);
  if (loader == R().loaders.end()) {
    error = "Resources: no loader for the type asked for '" + path + "'";
    return nullptr;
  }
  std::shared_ptr<Asset> asset = RunLoader(loader->second, path, file, error);
  if (!asset && error.empty()) error = file + ": not readable as the type asked for";
  return asset;
}

std::vector<std::string> Resources::ExtensionsOf(std::type_index type) {
  RegisterBuiltins();
  auto loader = R().loaders.find(type);
  return loader == R().loaders.end() ? std::vector<std::string>{} : loader->second.extensions;
}

// Drops the cache's shares only: assets held elsewhere live on, and the next Load makes a new
// instance.
void Resources::UnloadAll() { R().cache.clear(); }

std::shared_ptr<Asset> LoadAssetForField(const std::string& path, const std::type_info& type,
                                         ReadContext& ctx) {
  std::string error;
  // Uses the overload that does not log, so a failure gives one message that also names the field.
  std::shared_ptr<Asset> a = Resources::Load(path, std::type_index(type), error);
  if (!a && error.empty())
    Debug::LogWarning(ctx.file() + ": " + ctx.path() + ": resource '" + path + "' not found; left empty");
  else if (!a)
    Debug::LogError(ctx.file() + ": " + ctx.path() + ": resource '" + path + "' cannot be loaded (" + error +
                    "); left empty");
  return a;
}

}  // namespace engine
