#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/SerializeContext.h"

namespace engine {

// Scene and template files: JSON trees of objects with components (format in docs/scene-format.md).
class SceneFile {
 public:
  // Objects nest at most this deep (a root object is level 1), counting those placed by templates
  // and the parent a tree is read under; so do templates that are each other's root.
  static constexpr int kMaxObjectDepth = 256;

  // Builds the objects of `j` (a scene document) into `scene`. Throws LoadError.
  static void Read(Scene& scene, const Json& j, const std::string& file);
  static Json Write(const Scene& scene);

  // Writes one object tree; references into the tree become ids, references out of it are kept
  // (copies) or become null (files).
  static Json WriteObject(const GameObject& root, bool keepExternalRefs);
  // Builds one object tree under `parent` (or as a root of `scene`). Throws LoadError.
  static GameObject* ReadObject(const Json& j, Scene& scene, Transform* parent, const std::string& file,
                                bool allowExternalRefs = false);

  // Installs the scene builder that reads assets/Scenes/<name>.scene.json and reads the build list
  // from assets/Config/build.json. False (logged) when the build list is malformed.
  static bool InstallSceneLoader();
  static std::string ScenePath(const std::string& sceneName);
};

// Copies a template (a resource) or a live object. The copy's references inside the copied tree
// point at the copies; those outside it stay as they were. Null, with a logged error, on failure.
// The copy is named "<name>(Clone)" and, in the forms with a pose, placed at the world `position`
// and `rotation`; both are in place before any of the copy's components awakes.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* InstantiateTemplate(const std::string& resourcePath, Transform* parent = nullptr);
GameObject* InstantiateTemplate(const std::string& resourcePath, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr);

// A template resource: the parsed JSON of a tree, instantiated on demand.
class ObjectTemplate final : public Asset {
 public:
  Json tree;
};

}  // namespace engine
