#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// An RGBA8 image in memory, rows bottom-up like GL textures. The renderer uploads it on first use
// and re-uploads when `version` changes.
class Texture2D final : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
  std::uint64_t version = 0;

  // Larger images are refused: no phone GPU takes them, and the pixels alone would be 256 MB.
  static constexpr int kMaxSize = 8192;

  // Decodes a PNG of at most kMaxSize pixels on a side; throws LoadError naming the file on
  // failure.
  static std::shared_ptr<Texture2D> LoadFile(const std::string& file);
};

}  // namespace engine
