#include "engine/fx/Texture2D.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "engine/io/FileRead.h"
#include "engine/io/SerializeContext.h"

namespace engine {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, kPngSignature, 8) == 0; }

// Walks the chunks before stb_image sees them, for two of its faults: it grows its buffer to a
// chunk's declared length before reading the chunk, so a few bytes could claim gigabytes, and it
// copies an empty IDAT chunk that comes before any image data from a null buffer (undefined
// behaviour). A chunk before IEND that runs past the end of the file is refused; empty IDAT
// chunks carry nothing and are dropped.
std::string CheckedChunks(const std::string& bytes, const std::string& file) {
  std::string out = bytes.substr(0, 8);
  std::size_t pos = 8;
  while (pos + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    const std::size_t length =
        std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | std::size_t{p[2]} << 8 | p[3];
    if (bytes.size() - pos < 12 || length > bytes.size() - pos - 12)
      throw LoadError(file, "", "is truncated: a chunk runs past the end of the file");
    const bool end = bytes.compare(pos + 4, 4, "IEND") == 0;
    if (length != 0 || bytes.compare(pos + 4, 4, "IDAT") != 0) out.append(bytes, pos, length + 12);
    pos += length + 12;
    if (end) break;
  }
  out.append(bytes, pos, std::string::npos);
  return out;
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& file) {
  std::string bytes = ReadFileBytes(file);
  if (bytes.empty()) throw LoadError(file, "", "is empty, not an image");
  // stb_image also reads formats without a signature (TGA): any few bytes would pass as one.
  if (!IsPng(bytes)) throw LoadError(file, "", "is not a PNG image");
  bytes = CheckedChunks(bytes, file);
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw LoadError(file, "", "is too large");

  int w = 0, h = 0, channels = 0;
  // The header alone decides how much is allocated, so the size is checked before decoding.
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                            &w, &h, &channels) &&
      (w > kMaxSize || h > kMaxSize))
    throw LoadError(file, "",
                    "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; textures are at most " +
                        std::to_string(kMaxSize) + " on a side");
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
