#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Loads game resources by path under assets/Resources/. A resource loads once and is shared; a
// missing or unreadable one gives null (with a logged error for unreadable files).
class Resources {
 public:
  // Loader for one asset type: gets the resource path and the full file path, returns the asset or
  // throws LoadError. Extensions are tried in order when the path has none.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file)>;
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
    RegisterLoader(std::type_index(typeid(T)), std::move(extensions), std::move(loader));
  }

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(Load(path, std::type_index(typeid(T))));
  }
  static std::shared_ptr<Asset> Load(const std::string& path, std::type_index type);
  // For a caller that reports the failure itself, in one message: a resource that exists but fails
  // to load is not logged; its error (naming the file) is put in `error`, left empty when there is
  // no such resource.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path, std::string& error) {
    return std::dynamic_pointer_cast<T>(Load(path, std::type_index(typeid(T)), error));
  }
  static std::shared_ptr<Asset> Load(const std::string& path, std::type_index type, std::string& error);

  // Runs the loader of `type` on a file from elsewhere (an asset bundle's entry), named `path` like
  // a resource, without caching it. Null with the reason in `error` when it fails (also when no
  // loader is registered for the type).
  static std::shared_ptr<Asset> LoadFile(const std::string& path, const std::string& file,
                                         std::type_index type, std::string& error);
  // The file name endings the loader of `type` reads, in the order tried; empty without a loader.
  static std::vector<std::string> ExtensionsOf(std::type_index type);

  // Root folder of resources (default <Application::dataPath>/Resources).
  static std::string root();
  // Full file path for a resource path and extension, if that file exists.
  static std::string Locate(const std::string& path, const std::vector<std::string>& extensions);
  static void UnloadAll();
};

// Plain text resources (JSON tables such as the panel list).
class TextAsset final : public Asset {
 public:
  std::string text;
};

}  // namespace engine
