#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

class Camera;

// Where a virtual camera puts the real one.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  float orthographicSize = 0.0f;  // > 0 only when framing a group with an orthographic lens

  static CameraState Blend(const CameraState& from, const CameraState& to, float weight);
};

// A camera placement the CameraBrain can hand the main camera to. With a follow target the camera
// sits at the target plus `followOffset` (world space); with a look-at target it aims at the target
// plus `lookAtOffset`; without either it keeps the virtual camera's own pose. Following a
// TargetGroup frames the whole group: the camera backs off along its view direction until the
// group's sphere fills `groupFramingSize` of the screen's smaller side.
class VirtualCamera final : public Behaviour {
 public:
  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 0, -10};
  Vector3 lookAtOffset;
  float groupFramingSize = 0.8f;
  float minimumDistance = 1.0f;
  float maximumDistance = 5000.0f;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<VirtualCamera>& t);

  // Computes the placement for `lens` (the camera it would drive; null uses a default 60° lens),
  // moves this object's transform there and returns it.
  CameraState UpdateState(const Camera* lens);
  const CameraState& state() const { return state_; }

  // Among equal priorities the most recently enabled camera wins.
  std::uint64_t activationStamp() const { return activationStamp_; }
  void MoveToTopOfPrioritySubqueue();

  // Enabled virtual cameras on active objects.
  static const std::vector<VirtualCamera*>& allCameras();
  // The highest-priority one, or null.
  static VirtualCamera* Best();

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraState state_;
  std::uint64_t activationStamp_ = 0;
};

}  // namespace engine
