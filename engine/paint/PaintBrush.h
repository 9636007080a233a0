#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/paint/PaintCanvas.h"

namespace engine {

class Collider;
class PaintableSurface;

// A sphere of `radius` around its object that paints every surface it reaches, once a frame
// after Update: `color` (its alpha the opacity), full strength out to `hardness` x the radius and
// fading to nothing at the rim. Only surfaces whose collider is on a layer of `hitLayers` are
// painted (0 paints nothing; Physics::AllLayers paints everything). While it stays on a surface it
// draws a continuous stroke from where it was the frame before, so a fast brush leaves no gaps.
class PaintBrush : public Behaviour {
 public:
  float radius = 0.5f;
  Color color = Color::white();
  float hardness = 0.5f;
  int hitLayers = ~0;

  BrushTip tip() const { return {radius, color, hardness}; }
  // One stroke on every surface the brush touches now; the number of texels changed.
  int Paint();

  void LateUpdate() override { Paint(); }
  void OnDisable() override { touching_.clear(); }

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<PaintBrush>& t);

 private:
  std::vector<Ref<PaintableSurface>> touching_;
  Vector3 last_;
  std::vector<Collider*> overlaps_;
};

}  // namespace engine
