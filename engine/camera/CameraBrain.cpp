/*
 * Picks the live virtual camera each frame and moves its own transform to that camera's pose,
 * easing between poses when the choice changes. UpdateAll moves the target groups first, so poses
 * computed afterwards see this frame's group positions, then runs ManualUpdate on the enabled
 * brains. ManualUpdate compares the best camera with the last one, lets StartBlend set up a
 * change, and applies the resulting pose.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/EventLog.h"
#include "engine/io/FieldTable.h"
#include "engine/io/LogValue.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

std::vector<CameraBrain*>& Enabled() {
  static auto* list = new std::vector<CameraBrain*>();
  return *list;
}

}  // namespace

float CameraBrain::Ease(CameraBlendStyle style, float t) {
  t = Mathf::Clamp01(t);
  switch (style) {
    case CameraBlendStyle::Cut:
      return 1.0f;
    case CameraBlendStyle::Linear:
      return t;
    case CameraBlendStyle::EaseInOut:
      // Starts and ends with zero slope: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
      return t * t * (3.0f - 2.0f * t);
  }
  return t;
}

float CameraBrain::blendProgress() const {
  if (!blending_ || blendDuration_ <= 0) return 1.0f;
  // Frame times summed in floats fall just short of the duration; that still ends the blend.
  if (blendElapsed_ >= blendDuration_ - 1e-5f) return 1.0f;
  return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

float CameraBrain::blendWeight() const { return blending_ ? Ease(blendStyle_, blendProgress()) : 1.0f; }

Camera* CameraBrain::outputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::StartBlend(VirtualCamera* outgoing, const CameraState& current) {
  blendStyle_ = defaultBlendStyle;
  blendDuration_ = defaultBlend;
  blendElapsed_ = 0.0f;
  if (blendStyle_ == CameraBlendStyle::Cut || blendDuration_ <= 0.0f) {
    blending_ = false;
    return;
  }
  // Interrupting a blend starts the new one from wherever the camera is now.
  blendFrom_ = blending_ ? nullptr : outgoing;
  // When blendFrom_ is null this snapshot holds for the whole blend; otherwise ManualUpdate
  // refreshes it from the outgoing camera while that stays enabled.
  blendFromState_ = current;
  blending_ = true;
}

void CameraBrain::ManualUpdate(float deltaTime) {
  Camera* lens = outputCamera();
  Transform* self = transform();
  VirtualCamera* best = VirtualCamera::Best();
  VirtualCamera* previous = live_.get();

  bool blendStarted = false;
  // The second test covers a live camera that is gone: best and previous are both null, yet the
  // change must still be recorded.
  if (best != previous || (!best && hadLive_)) {
    CameraState current{self->position(), self->rotation(),
                        lens && lens->orthographic ? lens->orthographicSize : 0.0f};
    if (best && hadLive_) {
      StartBlend(previous, current);
      blendStarted = blending_;
    } else {
      // Either the first camera goes live after none, which cuts, or none is left and the pose
      // stays.
      blending_ = false;
    }
    if (EventLog::enabled())
      EventLog::Write("camera", {{"live", ToLogValue(best)},
                                 {"from", ToLogValue(previous)},
                                 {"blend", blending_ ? blendDuration_ : 0.0f}});
    live_ = best;
    hadLive_ = best != nullptr;
  }
  if (!best) {
    blending_ = false;
    return;
  }

  CameraState target = best->UpdateState(lens);
  CameraState out = target;
  // With a 0.5 s EaseInOut blend and 0.1 s frames, the first frame has weight 0; by the third 0.2
  // s have passed, so progress is 0.4 and the weight 0.16 * 2.2 = 0.352.
  if (blending_) {
    // The blend's first frame shows where the camera was; time counts from the next one.
    if (!blendStarted) blendElapsed_ += deltaTime;
    if (VirtualCamera* from = blendFrom_.get(); from && from->isActiveAndEnabled())
      blendFromState_ = from->UpdateState(lens);
    out = CameraState::Blend(blendFromState_, target, blendWeight());
    // Cleared only after the pose is mixed, because blendWeight returns 1 once blending_ is false.
    if (blendProgress() >= 1.0f) blending_ = false;
  }
  self->SetPositionAndRotation(out.position, out.rotation);
  // A size of 0 or less leaves the lens as it is.
  if (lens && lens->orthographic && out.orthographicSize > 0) lens->orthographicSize = out.orthographicSize;
}

void CameraBrain::UpdateAll() {
  for (TargetGroup* g : std::vector<TargetGroup*>(TargetGroup::allGroups())) g->DoUpdate();
  // Iterates over a copy, so a brain that enables or disables another during its update cannot
  // invalidate the loop; each is checked again at its turn.
  std::vector<Ref<CameraBrain>> brains(Enabled().begin(), Enabled().end());
  for (auto& b : brains)
    if (CameraBrain* brain = b.get(); brain && brain->isActiveAndEnabled())
      brain->ManualUpdate(Time::deltaTime);
}

void CameraBrain::OnEnable() { Enabled().push_back(this); }
void CameraBrain::OnDisable() { std::erase(Enabled(), this); }

void CameraBrain::Reflect(FieldTable<CameraBrain>& t) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("defaultBlendStyle", &CameraBrain::defaultBlendStyle);
}

TETHERED_COMPONENT(CameraBrain)

}  // namespace engine
