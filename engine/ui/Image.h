#pragma once
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };

// A sprite (or a plain rectangle of `color` without one) stretched over the element's rectangle.
//
// Material properties the UI shader honours:
//   _Curve       (0..1) reveals the image from the bottom up: the part of the drawn rectangle
//                below that share of its height is drawn as usual, the part above as the sprite's
//                silhouette (its shape, by its alpha) in one flat shade, so a progress of 0.4 is a
//                dark figure whose lower 40 % shows its own colours. Not a number counts as 0.
//   _ShadeColor  the silhouette's colour (default kShade), its alpha times the image's.
//   _FillAmount  (0..1) clips the image from the bottom up to that share of its height.
// Write them through material() so only this image changes: image->material()->SetFloat("_Curve", 0.4f).
class Image final : public Graphic {
 public:
  static constexpr const char* kRevealProperty = "_Curve";
  static constexpr const char* kShadeProperty = "_ShadeColor";
  static constexpr const char* kFillProperty = "_FillAmount";
  static constexpr Color kShade{0.16f, 0.17f, 0.22f, 0.92f};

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
