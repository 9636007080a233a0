#pragma once
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

class Camera;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

// Sits on the main camera and places it, after LateUpdate, where the live virtual camera says: the
// enabled one with the highest priority. A change of live camera blends from where the camera was
// to the new one over `defaultBlend` seconds; the first camera to go live after none cuts. With no
// live virtual camera the camera keeps its pose.
class CameraBrain final : public Behaviour {
 public:
  float defaultBlend = 0.5f;
  CameraBlendStyle defaultBlendStyle = CameraBlendStyle::EaseInOut;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<CameraBrain>& t);

  VirtualCamera* activeVirtualCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // Time through the running blend, 0..1 (1 when not blending).
  float blendProgress() const;
  // The live camera's share of the pose: the eased progress.
  float blendWeight() const;
  Camera* outputCamera() const;

  // One update of `deltaTime` seconds (the frame hook calls this for every enabled brain).
  void ManualUpdate(float deltaTime);
  // Frame hook: target groups, then every enabled brain.
  static void UpdateAll();

  static float Ease(CameraBlendStyle style, float t);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartBlend(VirtualCamera* outgoing, const CameraState& current);

  Ref<VirtualCamera> live_;
  bool hadLive_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  CameraBlendStyle blendStyle_ = CameraBlendStyle::EaseInOut;
  Ref<VirtualCamera> blendFrom_;  // blends from a live camera while it stays enabled
  CameraState blendFromState_;    // else from this (its last pose, or a snapshot)
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::CameraBlendStyle, {"Cut", engine::CameraBlendStyle::Cut},
                    {"EaseInOut", engine::CameraBlendStyle::EaseInOut},
                    {"Linear", engine::CameraBlendStyle::Linear})
