// Material resources, as renderers' fields load them: the input is Resources/Fuzz.mat.json,
// loaded through Resources, then copied and written back.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Material.h"
#include "engine/io/Resources.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  RegisterFxComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Resources/Fuzz.mat.json", fuzz::Bytes(data, size));
  if (auto m = Resources::Load<Material>("Fuzz")) {
    auto copy = m->Clone();
    (void)copy->ToJson();
  }
  Resources::UnloadAll();
  return 0;
}
