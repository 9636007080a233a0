#include "engine/fx/Texture2D.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"

namespace engine {

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& file) {
  const std::string bytes = ReadFileBytes(file);
  if (bytes.empty()) throw LoadError(file, "", "is empty, not an image");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw LoadError(file, "", "is too large");

  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data)
    throw LoadError(file, "", std::string("is not a readable image (") + stbi_failure_reason() + ")");

  auto tex = std::make_shared<Texture2D>();
  tex->width = w;
  tex->height = h;
  tex->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // Image files store the top row first; GL textures (and this class) start at the bottom.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(tex->pixels.data() + static_cast<std::size_t>(h - 1 - y) * row,
                data + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(data);
  tex->version = 1;
  return tex;
}

}  // namespace engine
