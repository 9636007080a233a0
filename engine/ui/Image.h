#pragma once
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };

// A sprite (or a plain rectangle of `color` without one) stretched over the element's rectangle.
class Image final : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  float fillAmount = 1.0f;  // share shown when Filled
  bool preserveAspect = false;

  // "type" names the component in scene files, so the image type is stored as "imageType".
  TETHERED_BASE(Graphic);
  static void Reflect(FieldTable<Image>& t);

  // Sizes the element to the sprite's natural size (anchors close onto anchorMin). No sprite: no
  // change.
  void SetNativeSize();
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::ImageType, {"Simple", engine::ImageType::Simple},
                    {"Sliced", engine::ImageType::Sliced}, {"Tiled", engine::ImageType::Tiled},
                    {"Filled", engine::ImageType::Filled})
