/*
 * Works out what nested rectangular masks leave of a UI element, for drawing and for pointer hits.
 * Both queries climb from the element's own object to the root and count only objects with an
 * enabled mask and a RectTransform. ClipRectIn gathers the overlap in the target's local space;
 * HidesScreenPoint stops at the first mask that excludes the point.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

std::optional<Rect> RectMask2D::ClipRectIn(const RectTransform* target) {
  if (!target) return std::nullopt;
  std::optional<Rect> clip;
  for (const Transform* t = target->transform(); t; t = t->parent()) {
    const auto* mask = t->gameObject()->GetComponent<RectMask2D>();
    const auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (!mask || !mask->enabled() || !rt) continue;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Inverted limits, so the first corner replaces them. The result is the box around all four
    // corners, which can be larger than a mask rotated against the target.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    for (const Vector3& w : corners) {
      const Vector3 l = target->transform()->InverseTransformPoint(w);
      lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
      hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
    }
    if (clip) {
      lo = {std::max(lo.x, clip->xMin()), std::max(lo.y, clip->yMin())};
      hi = {std::min(hi.x, clip->xMax()), std::min(hi.y, clip->yMax())};
    }
    // Masks that do not overlap give an empty rectangle, not a negative one: 0..10 against 20..30
    // makes lo 20 and hi 10, stored as 20..20.
    clip = Rect::MinMaxRect(lo.x, lo.y, std::max(lo.x, hi.x), std::max(lo.y, hi.y));
  }
  return clip;
}

bool RectMask2D::HidesScreenPoint(const GameObject* go, Vector2 screenPoint, const Camera* eventCamera) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    const auto* mask = t->gameObject()->GetComponent<RectMask2D>();
    const auto* rt = t->gameObject()->GetComponent<RectTransform>();
    if (mask && mask->enabled() && rt &&
        !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera))
      return true;
  }
  return false;
}

void RectMask2D::Awake() { RectTransform::Ensure(gameObject()); }

void RectMask2D::Reflect(FieldTable<RectMask2D>&) {}

TETHERED_COMPONENT(RectMask2D)

}  // namespace engine
