/*
 * Resizes the element to the preferred size of the grid beside it, when enabled and again on each
 * update. Without a rectangle or a grid it changes nothing.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetLayout() {
  RectTransform* rt = GetComponent<RectTransform>();
  const GridLayoutGroup* grid = GetComponent<GridLayoutGroup>();
  if (!rt || !grid) return;
  // Read once, before either axis is written: with as many columns as fit, the height still counts
  // rows at the old width, and a changed width reaches it on the next update.
  const Vector2 size = grid->PreferredSize();
  if (horizontalFit == FitMode::PreferredSize)
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  if (verticalFit == FitMode::PreferredSize)
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void ContentSizeFitter::Awake() { RectTransform::Ensure(gameObject()); }
void ContentSizeFitter::OnEnable() { SetLayout(); }
void ContentSizeFitter::Update() { SetLayout(); }

void ContentSizeFitter::Reflect(FieldTable<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

TETHERED_COMPONENT(ContentSizeFitter)

}  // namespace engine
