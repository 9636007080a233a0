#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/Material.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

// Something drawn in a canvas and, when `raycastTarget`, hit by pointers over its rectangle (its
// colour's alpha does not matter: a clear image still catches pointers).
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  std::shared_ptr<Material> material;  // null: the UI default
  bool raycastTarget = true;
  // Set at run time by colour transitions and toggles; the renderer multiplies it into `color`.
  Color tint = Color::white();

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Graphic>& t);

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this graphic, or null (then it is neither drawn nor hit).
  Canvas* canvas() const;
  // Whether `screenPoint` falls inside this graphic's rectangle as `eventCamera` (null: overlay)
  // sees it. Geometry only: activity, raycastTarget and sorting are the EventSystem's business.
  bool ContainsScreenPoint(Vector2 screenPoint, const Camera* eventCamera) const;

  // Enabled graphics on active objects.
  static const std::vector<Graphic*>& allGraphics();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
