#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// An RGBA8 picture, rows top-down (the order image files use).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) counted from the top-left; black outside the picture.
  Color At(int x, int y) const;
};

class Screenshot {
 public:
  // Reads a rectangle of the current framebuffer (GL coordinates: origin bottom-left).
  static PixelImage Capture(int x, int y, int width, int height);
  // Writes a PNG; false with `error` naming the file when it cannot be written.
  static bool SavePng(const PixelImage& image, const std::string& file, std::string& error);
};

}  // namespace engine
