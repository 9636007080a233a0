#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class RopeSolver;

// A rope of particles between two attachment points, simulated by the RopeSolver on this object
// or above it. Each end hangs on a rigid body (at an offset in that body's local space) and pulls
// on it; without a body the end is fixed at the offset in this object's space. A RopeRenderer on
// the same object draws it.
class Rope final : public Behaviour {
 public:
  Ref<Rigidbody> startBody;
  Ref<Rigidbody> endBody;
  Vector3 startOffset;
  Vector3 endOffset;
  int particleCount = 32;
  // Unstretched length; 0 takes the distance between the ends when the rope starts.
  float restLength = 0;
  float particleRadius = 0.05f;
  float particleMass = 0.05f;
  // Layers the particles collide with.
  int collisionMask = ~0;

  // The length the rope keeps is restLength × stretchingScale.
  float stretchingScale() const { return stretchingScale_; }
  void SetStretchingScale(float value);
  float scaledRestLength() const { return restLength * stretchingScale_; }

  // World positions from the start end to the end end (what the renderer draws through).
  const std::vector<Vector3>& particlePositions() const { return positions_; }
  const std::vector<Vector3>& particleVelocities() const { return velocities_; }
  // Length along the particles.
  float currentLength() const;
  Vector3 startPoint() const;
  Vector3 endPoint() const;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Rope>& t);

  void OnEnable() override;
  // Lays the particles on the straight line between the ends, at rest.
  void ResetParticles();

 private:
  friend class RopeSolver;
  float stretchingScale_ = 1.0f;
  bool initialized_ = false;
  std::vector<Vector3> positions_;
  std::vector<Vector3> velocities_;
};

}  // namespace engine
