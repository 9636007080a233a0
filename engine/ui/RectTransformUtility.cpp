/*
 * Converts between screen pixels and points on UI elements by casting a ray through the screen
 * point. The containment test builds on the local-point conversion, which builds on the hit with
 * the element's plane, so a failure at any stage reads as not contained. Output arguments are
 * written only on success.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screen) {
  if (cam) return cam->ScreenPointToRay({screen.x, screen.y, 0});
  // Overlay canvases lie around z = 0; start well in front of them.
  return Ray({screen.x, screen.y, -100.0f}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector3& world) {
  if (!rect) return false;
  const Transform* t = rect->transform();
  Ray ray = ScreenPointToRay(cam, screen);
  // The normal's sign does not matter: it appears in both the numerator and the denominator of
  // dist and cancels out.
  Vector3 normal = t->rotation() * Vector3::back();
  float denom = Vector3::Dot(normal, ray.direction);
  // A nearly edge-on element would divide by almost zero.
  if (std::fabs(denom) < 1e-6f) return false;
  float dist = Vector3::Dot(normal, t->position() - ray.origin) / denom;
  if (dist < 0) return false;
  world = ray.GetPoint(dist);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
  Vector3 scale = rect->transform()->lossyScale();
  // A collapsed element has no local point for a screen position.
  if (std::fabs(scale.x) < 1e-9f || std::fabs(scale.y) < 1e-9f) return false;
  Vector3 l = rect->transform()->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  // rect() and local share an origin, the pivot, so they compare directly.
  return rect->rect().Contains(local);
}

}  // namespace engine
