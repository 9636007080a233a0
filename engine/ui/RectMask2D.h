#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class GameObject;
class RectTransform;

// Clips the drawing of everything under its element to the element's rectangle, and lets no
// pointer reach a graphic of that subtree outside it: a scroll view's viewport. Masks nest (the
// clip is the overlap of them all); only axis-aligned elements clip exactly.
class RectMask2D final : public Behaviour {
 public:
  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<RectMask2D>& t);

  // The part of `target`'s own rectangle space that the enabled masks at or above it leave
  // visible (possibly empty); nullopt when no mask clips it.
  static std::optional<Rect> ClipRectIn(const RectTransform* target);
  // Whether a mask at or above `go` hides `screenPoint` as `eventCamera` (null: overlay) sees it.
  static bool HidesScreenPoint(const GameObject* go, Vector2 screenPoint, const Camera* eventCamera);

  void Awake() override;
};

}  // namespace engine
