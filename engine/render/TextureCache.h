#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/fx/Texture2D.h"

namespace engine {

// GL textures for the engine's Texture2D assets, uploaded on first use and again when the asset's
// `version` changes; textures of assets that are gone are deleted by Collect().
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL name for `texture`, or the 1x1 white texture for null or an empty/inconsistent image.
  unsigned Get(const std::shared_ptr<Texture2D>& texture);
  unsigned white();
  void Collect();
  void Clear();

 private:
  struct Entry {
    std::weak_ptr<Texture2D> asset;
    unsigned id = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<const Texture2D*, Entry> entries_;
  unsigned white_ = 0;
};

}  // namespace engine
