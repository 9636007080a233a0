/*
 * Maps Texture2D assets to GL textures, keyed by address and held through weak pointers so the
 * cache doesn't keep an asset alive. Get uploads when an asset is new or its version has moved on,
 * and Collect drops entries whose asset has died. All of it, the destructor included, needs the GL
 * context current.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Gl.h"

namespace engine {
namespace {

void Upload(unsigned id, int w, int h, const std::uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The minifying filter below samples mipmaps, so they are rebuilt with every upload.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

TextureCache::~TextureCache() { Clear(); }

unsigned TextureCache::white() {
  if (!white_) {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    Upload(white_, 1, 1, px);
  }
  return white_;
}

unsigned TextureCache::Get(const std::shared_ptr<Texture2D>& t) {
  // The byte count must match the dimensions exactly, or the upload would read past the end of
  // pixels: a 2x2 image needs 16.
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->pixels.size() != static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4)
    return white();
  Entry& e = entries_[t.get()];
  // A new asset at the address of a dead one must not reuse its upload.
  if (e.id && (e.asset.expired() || e.asset.lock() != t)) {
    glDeleteTextures(1, &e.id);
    // Resetting the id to 0 sends the entry through the creation branch below.
    e = Entry{};
  }
  if (!e.id) {
    glGenTextures(1, &e.id);
    e.asset = t;
    e.version = t->version + 1;  // forces the first upload
  }
  if (e.version != t->version) {
    Upload(e.id, t->width, t->height, t->pixels.data());
    e.version = t->version;
  }
  return e.id;
}

void TextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.asset.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  for (auto& [key, e] : entries_)
    if (e.id) glDeleteTextures(1, &e.id);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  // Zeroed so that a later white() makes a new texture.
  white_ = 0;
}

}  // namespace engine
