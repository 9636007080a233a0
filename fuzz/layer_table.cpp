// The layer table, as the physics world reads it on first use: the input is
// Config/layers.json. Whatever loads (or the built-in table after a refusal) must be a
// symmetric collision matrix with distinct layer names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/physics/LayerTable.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LayerTable::Load(fuzz::WriteDataFile("Config/layers.json", fuzz::Bytes(data, size)));
  for (int a = 0; a < LayerTable::kLayerCount; ++a) {
    const std::string& name = LayerTable::Name(a);
    if (!name.empty() && LayerTable::Find(name) != a) std::abort();
    for (int b = 0; b < LayerTable::kLayerCount; ++b)
      if (LayerTable::Collides(a, b) != LayerTable::Collides(b, a)) std::abort();
  }
  return 0;
}
