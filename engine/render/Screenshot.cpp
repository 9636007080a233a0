/*
 * Copies pixels out of the OpenGL framebuffer into a top-down RGBA8 picture and stores such a
 * picture as a PNG. A capture with no area yields an empty picture, which saving then reports as
 * an error.
 */
#include "engine/render/Screenshot.h"

#include <cstring>

#include "engine/render/Gl.h"
#include <stb_image_write.h>

namespace engine {

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::black();
  // Four bytes per pixel: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

PixelImage Screenshot::Capture(int x, int y, int width, int height) {
  PixelImage img;
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
  // The buffer has no room for row padding; a leftover alignment of 8 would pad rows of odd width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  img.rgba.resize(bottomUp.size());
  // GL returns the bottom row first, so with height 3 output row 0 comes from source row 2.
  for (int r = 0; r < height; ++r)
    std::memcpy(&img.rgba[static_cast<std::size_t>(r) * row],
                &bottomUp[static_cast<std::size_t>(height - 1 - r) * row], row);
  // The window's alpha is whatever blending left behind; a screenshot is opaque.
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

bool Screenshot::SavePng(const PixelImage& image, const std::string& file, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = file + ": nothing to save (empty picture)";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = file + ": cannot write the PNG";
    return false;
  }
  return true;
}

}  // namespace engine
