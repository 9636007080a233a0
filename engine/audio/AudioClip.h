#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Decoded sound: interleaved float samples in -1..1. Loaded from WAV files (PCM 8, 16, 24 or 32
// bit, or 32/64-bit float; 1 to 8 channels).
class AudioClip final : public Asset {
 public:
  int frequency = 0;
  int channels = 0;
  std::vector<float> data;  // frames * channels

  // Frames per channel, as `samples` counts them.
  int samples() const {
    return channels > 0 ? static_cast<int>(data.size() / static_cast<std::size_t>(channels)) : 0;
  }
  float length() const {
    return frequency > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency) : 0.0f;
  }

  // A silent clip to fill in code.
  static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);
  // Throw LoadError naming `file` and what is wrong with the bytes.
  static std::shared_ptr<AudioClip> FromWav(const std::vector<std::uint8_t>& bytes, const std::string& file);
  static std::shared_ptr<AudioClip> LoadFile(const std::string& file);
};

}  // namespace engine
