#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// UI units are pixels at the canvas's 100 pixels per unit, so a sprite made at another density
// scales accordingly.
void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = RectTransform::Ensure(gameObject());
  Vector2 pos = rt->anchoredPosition();
  float scale = sprite->pixelsPerUnit / 100.0f;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite->size() / scale;
  rt->SetAnchoredPosition(pos);
}

void Image::Reflect(FieldTable<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillAmount", &Image::fillAmount)
      .Field("preserveAspect", &Image::preserveAspect);
}

TETHERED_COMPONENT(Image)

}  // namespace engine
