// Mesh resources, as renderers and mesh colliders load them: the input is
// Resources/Fuzz.mesh.json, loaded through Resources; what loads must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Mesh.h"
#include "engine/io/Resources.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  RegisterFxComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Resources/Fuzz.mesh.json", fuzz::Bytes(data, size));
  if (auto mesh = Resources::Load<Mesh>("Fuzz")) {
    (void)mesh->bounds();
    // The renderer indexes vertices by these without checking again.
    for (auto& sub : mesh->subMeshes)
      for (int index : sub)
        if (index < 0 || static_cast<std::size_t>(index) >= mesh->vertices.size()) std::abort();
    for (auto& shape : mesh->blendShapes)
      if (shape.deltaVertices.size() != mesh->vertices.size()) std::abort();
  }
  Resources::UnloadAll();
  return 0;
}
