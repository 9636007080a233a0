// Sound clips, as audio sources load them: the input is Resources/Fuzz.wav, decoded through
// Resources; what loads must be whole frames of samples in -1..1 at a sane rate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/io/Resources.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  RegisterAudioComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Resources/Fuzz.wav", fuzz::Bytes(data, size));
  if (auto clip = Resources::Load<AudioClip>("Fuzz")) {
    if (clip->channels < 1 || clip->frequency < 1 ||
        clip->data.size() % static_cast<std::size_t>(clip->channels))
      std::abort();
    for (float v : clip->data)
      if (!(v >= -1.0f && v <= 1.0f)) std::abort();
  }
  Resources::UnloadAll();
  return 0;
}
