/*
 * Stores a box as centre and half size and derives its corners on demand for the containment,
 * growth and overlap tests.
 */
#pragma once
#include <algorithm>

#include "engine/math/Vector3.h"

namespace engine {

// Axis-aligned box by centre and extents (half size).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  // Takes the full size and halves it.
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // Points on a face count as inside.
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Grows the box just enough to hold `p`: on one axis, -1..1 with p = 3 becomes -1..3, so centre
  // 1 and extent 2.
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // Boxes that merely touch also intersect.
  bool Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
};

}  // namespace engine
