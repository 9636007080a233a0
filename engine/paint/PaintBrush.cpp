/*
 * Finds the colliders inside the brush sphere, maps them to their active surfaces and paints a
 * stroke on each. touching_ and last_ carry the surfaces and centre of the previous call, which
 * decide between continuing a stroke and starting one.
 */
#include "engine/paint/PaintBrush.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/paint/PaintableSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

void PaintBrush::Reflect(FieldTable<PaintBrush>& t) {
  t.Field("radius", &PaintBrush::radius).Range(0, 100);
  t.Field("color", &PaintBrush::color);
  t.Field("hardness", &PaintBrush::hardness).Range(0, 1);
  t.Field("hitLayers", &PaintBrush::hitLayers);
}

TETHERED_COMPONENT(PaintBrush)

int PaintBrush::Paint() {
  // The form !(radius > 0) also rejects NaN. Clearing touching_ makes the next contact start
  // afresh rather than draw from a stale last_.
  if (hitLayers == 0 || !(radius > 0)) {
    touching_.clear();
    return 0;
  }
  const Vector3 center = transform()->position();
  overlaps_ = Physics::OverlapSphere(center, radius, hitLayers, QueryTriggerInteraction::Collide);
  std::vector<Ref<PaintableSurface>> now;
  int changed = 0;
  for (Collider* c : overlaps_) {
    PaintableSurface* surface = c->GetComponentInParent<PaintableSurface>();
    if (!surface || !surface->isActiveAndEnabled()) continue;
    // Several colliders can share one parent surface, which is painted once per call.
    if (std::any_of(now.begin(), now.end(), [&](const auto& s) { return s.get() == surface; })) continue;
    now.push_back(surface);
    const bool continuing =
        std::any_of(touching_.begin(), touching_.end(), [&](const auto& s) { return s.get() == surface; });
    changed += surface->Paint(continuing ? last_ : center, center, continuing, tip());
  }
  touching_ = std::move(now);
  last_ = center;
  return changed;
}

}  // namespace engine
