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
//
// Its material works as a renderer's does: `sharedMaterial()` is what it was given (an asset shared
// with every graphic that uses it, or null for the UI default); `material()` gives this graphic its
// own instance, made on first use, so a panel can change the properties of one graphic only.
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Set at run time by colour transitions and toggles; the renderer multiplies it into `color`.
  Color tint = Color::white();

  // What is drawn with: the instance once material() made one, else the material as given.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  // This graphic's own instance: a copy of the shared material (a default UI material when there
  // is none), made once and kept until another material is set.
  std::shared_ptr<Material> material();
  // The same as SetSharedMaterial: a material handed over is never changed by a later material().
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  bool HasInstance() const;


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

 private:
  std::shared_ptr<Material> material_;
  std::weak_ptr<Material> instance_;
};

}  // namespace engine
