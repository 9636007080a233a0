#include "engine/rope/RopeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/rope/Rope.h"

namespace engine {
namespace {

float Property(const Material& m, const char* name, float lo, float hi) {
  const float v = m.GetFloat(name);
  return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

}  // namespace

float RopeRenderer::Bulge::ScaleAt(float along) const {
  if (!visible()) return 1.0f;
  const float wide = 1.0f + size;
  // A round lump (half an ellipse) 1 + size times as wide as the tube, stretched so that it meets
  // the tube at the ends of the range, blended into the tube there through a small fillet (a
  // polynomial smooth maximum) rather than a crease.
  const float u = (along - position) / (range * 0.5f) * std::sqrt(1.0f - 1.0f / (wide * wide));
  const float lump = u * u < 1.0f ? wide * std::sqrt(1.0f - u * u) : 0.0f;
  const float k = 0.35f * std::min(size, 1.0f);
  const float h = std::max(k - std::abs(lump - 1.0f), 0.0f) / k;
  return std::max(lump, 1.0f) + h * h * k * 0.25f;
}

RopeRenderer::Bulge RopeRenderer::bulge() const {
  Bulge b;
  const std::shared_ptr<Material> m = sharedMaterial();
  if (!m) return b;
  b.position = Property(*m, kCurve, 0, 1);
  b.size = Property(*m, kSize, 0, 2);
  b.range = Property(*m, kRange, 0, 1);
  return b;
}

Rope* RopeRenderer::rope() const { return GetComponent<Rope>(); }

TETHERED_COMPONENT(RopeRenderer)

}  // namespace engine
