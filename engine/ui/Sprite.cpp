/*
 * Wraps a texture, or a whole image file, as a sprite and works out its extent in world units.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>

#include "engine/io/SerializeContext.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 normalizedPivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  // Kept in pixels: a pivot of 0.5, 0.5 on a 200 by 100 rect becomes 100, 50.
  s->pivot = {normalizedPivot.x * rect.width, normalizedPivot.y * rect.height};
  // bounds() divides by this, so zero, negative or NaN falls back to 100.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return s;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& file) {
  std::shared_ptr<Texture2D> tex = Texture2D::LoadFile(file);
  if (!tex || tex->width <= 0 || tex->height <= 0) throw LoadError(file, "", "the image has no pixels");
  std::string stem = std::filesystem::path(file).stem().string();
  if (tex->name().empty()) tex->SetName(stem);
  auto s = Create(tex, Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)));
  s->SetName(stem);
  return s;
}

Bounds Sprite::bounds() const {
  // Measured from the pivot: with width 200, pivot x 0 and 100 pixels per unit, centre x is 1.
  Vector2 centre = (rect.size() * 0.5f - pivot) / pixelsPerUnit;
  Vector2 size = rect.size() / pixelsPerUnit;
  return Bounds({centre.x, centre.y, 0}, {size.x, size.y, 0});
}

}  // namespace engine
