#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/fx/Texture2D.h"
#include "engine/math/Bounds.h"
#include "engine/ui/Rect.h"

namespace engine {

// A picture cut from a texture: which pixels (`rect`), where its centre point is (`pivot`, pixels
// from the rect's bottom-left) and how many pixels make one world unit. A sprite loaded from a PNG
// is the whole image at its natural size.
class Sprite final : public Asset {
 public:
  std::shared_ptr<Texture2D> texture;
  Rect rect;
  Vector2 pivot;
  float pixelsPerUnit = 100.0f;

  // `normalizedPivot` is a fraction of the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 normalizedPivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // Decodes a PNG file into a whole-image sprite; throws LoadError naming the file.
  static std::shared_ptr<Sprite> LoadFile(const std::string& file);

  // Natural size in pixels.
  Vector2 size() const { return rect.size(); }
  // Extent in world units around the pivot.
  Bounds bounds() const;
};

}  // namespace engine
