#pragma once
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Box: wind along the zone's local +Z through a box; Sphere: wind blowing outward from the
// centre of a ball.
enum class WindZoneMode { Box = 0, Sphere = 1 };

}  // namespace engine

TETHERED_ENUM_NAMES(engine::WindZoneMode, {"Box", engine::WindZoneMode::Box},
                    {"Sphere", engine::WindZoneMode::Sphere})

namespace engine {

// Pushes every moving rigid body whose centre of mass is inside the zone, before each physics
// step, with `strength` in `forceMode` (Force by default: a steady wind whatever the frame rate).
// The zone's shape is in its object's local space and follows the object, so a zone under a moved
// parent blows from where the parent is now.
class WindZone final : public Behaviour {
 public:
  WindZoneMode mode = WindZoneMode::Box;
  // Local centre of the box or ball.
  Vector3 center;
  // Box size, local.
  Vector3 size{1, 1, 1};
  // Ball radius, scaled by the largest axis of the object's scale.
  float radius = 1;
  float strength = 10;
  ForceMode forceMode = ForceMode::Force;
  // Layers of the bodies it pushes (the layer of the body's object).
  int affects = ~0;

  bool Contains(Vector3 worldPoint) const;
  // The push on a body whose centre of mass is at `worldPoint`; zero outside the zone.
  Vector3 WindAt(Vector3 worldPoint) const;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<WindZone>& t);

  void OnEnable() override;
  void OnDisable() override;

  // --- engine internals (the step hook) ---
  void Blow();
};

}  // namespace engine
