// Textures, as materials and sprites load them: the input is Resources/Fuzz.png, decoded
// through Resources; what loads must hold exactly width * height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Texture2D.h"
#include "engine/io/Resources.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  RegisterFxComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Resources/Fuzz.png", fuzz::Bytes(data, size));
  if (auto tex = Resources::Load<Texture2D>("Fuzz")) {
    if (tex->width <= 0 || tex->height <= 0 ||
        tex->pixels.size() !=
            static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height) * 4)
      std::abort();
  }
  Resources::UnloadAll();
  return 0;
}
