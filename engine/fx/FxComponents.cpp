/*
 * Registers a resource loader for each of three asset types, chosen by file suffix; each callback
 * ignores its first argument and loads from the file.
 */
#include "engine/fx/FxComponents.h"

#include "engine/fx/Light.h"
#include "engine/fx/Material.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/fx/Texture2D.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/Resources.h"

namespace engine {

void RegisterFxComponents() {
  // Lets later calls return at once, so the loaders are registered a single time.
  static bool done = false;
  if (done) return;
  done = true;
  // Converting to the Asset base gives the callbacks one common return type.
  Resources::RegisterLoader<Material>({".mat.json"}, [](const std::string&, const std::string& file) {
    return std::shared_ptr<Asset>(Material::LoadFile(file));
  });
  Resources::RegisterLoader<Mesh>({".mesh.json"}, [](const std::string&, const std::string& file) {
    return std::shared_ptr<Asset>(Mesh::LoadFile(file));
  });
  Resources::RegisterLoader<Texture2D>({".png"}, [](const std::string&, const std::string& file) {
    return std::shared_ptr<Asset>(Texture2D::LoadFile(file));
  });
}

}  // namespace engine
