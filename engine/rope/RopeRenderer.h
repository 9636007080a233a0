#pragma once
#include "engine/fx/Renderer.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

class Rope;

// Draws the Rope on its object as a lit tube through its particles, as thick as their radius, in
// its material (slot 0: `sharedMaterial()` is the asset, `material()` this rope's own instance, so
// a level that animates its rope changes no other user of the asset).
//
// Three float properties of the material swell the tube into a bulge that travels along the rope
// (food on its way from one head to the other):
//   _Curve  where the bulge's middle is, by length along the rope: 0 its first end (the start
//           body's), 1 its last;
//   _Size   how much thicker the middle is: the radius times 1 + _Size (0 no bulge, at most 2);
//   _Range  the bulge's whole length as a share of the rope's length (0 no bulge, at most 1).
// The bulge is a round lump (half an ellipse in outline) that meets the tube at the ends of its
// range through a small fillet; a bulge near an end of the rope is cut off by that end. Values out
// of range are clamped; values that are not numbers count as 0.
class RopeRenderer final : public Renderer {
 public:
  static constexpr const char* kCurve = "_Curve";
  static constexpr const char* kSize = "_Size";
  static constexpr const char* kRange = "_Range";

  struct Bulge {
    float position = 0;  // 0..1 along the rope
    float size = 0;      // 0..2
    float range = 0;     // 0..1
    bool visible() const { return size > 0 && range > 0; }
    // The radius factor at `along` (0..1 along the rope): 1 + size at the middle, 1 away from it
    // (from just past the ends of the range, where the fillet ends).
    float ScaleAt(float along) const;
  };

  // The bulge the current material asks for (none without a material).
  Bulge bulge() const;
  // The rope this draws: the Rope on the same object, or null.
  Rope* rope() const;

  TETHERED_BASE(Renderer);
};

}  // namespace engine
