#pragma once
#include "engine/math/Ray.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels and UI elements. `cam` is the element's canvas camera
// (Canvas::eventCamera()); null means a screen-space overlay canvas, whose world units are pixels.
class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
  static Ray ScreenPointToRay(const Camera* cam, Vector2 screen);
  // Where the screen point's ray meets the element's plane; false when it runs parallel or the
  // plane is behind the ray.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                 Vector3& world);
  // The same point in the element's local space (origin at its pivot).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                 Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
};

}  // namespace engine
