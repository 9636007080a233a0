/*
 * Places virtual cameras and picks which one leads. UpdateState starts from the object's own pose,
 * lets a follow target or group replace the position, then lets a look-at target replace the
 * rotation, and writes the result to both the transform and the cached state. Best scans a shared
 * list that OnEnable and OnDisable maintain, and a stamp drawn from one growing counter settles
 * ties in priority.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

std::vector<VirtualCamera*>& Enabled() {
  static auto* list = new std::vector<VirtualCamera*>();
  return *list;
}

std::uint64_t NextStamp() {
  static std::uint64_t stamp = 0;
  return ++stamp;
}

TargetGroup* GroupOf(Transform* t) {
  if (!t) return nullptr;
  TargetGroup* g = t->GetComponent<TargetGroup>();
  return g && g->isActiveAndEnabled() && !g->isEmpty() ? g : nullptr;
}

}  // namespace

CameraState CameraState::Blend(const CameraState& from, const CameraState& to, float weight) {
  CameraState out;
  out.position = Vector3::Lerp(from.position, to.position, weight);
  out.rotation = Quaternion::Slerp(from.rotation, to.rotation, weight);
  // Zero means no orthographic size, so interpolating against it would shrink the view. Unless
  // both sides have one, the target's value applies for the whole blend.
  if (from.orthographicSize > 0 && to.orthographicSize > 0)
    out.orthographicSize = Mathf::Lerp(from.orthographicSize, to.orthographicSize, weight);
  else
    out.orthographicSize = to.orthographicSize;
  return out;
}

CameraState VirtualCamera::UpdateState(const Camera* lens) {
  Transform* self = transform();
  CameraState s{self->position(), self->rotation(), 0.0f};

  Transform* followT = follow.get();
  if (TargetGroup* group = GroupOf(followT)) {
    // The default offset (0, 0, -10) gives dir (0, 0, 1). An offset near zero has no direction to
    // normalize, so the object's own forward is used.
    Vector3 dir = followOffset.sqrMagnitude() > 1e-8f ? (-followOffset).normalized() : self->forward();
    Vector3 centre = group->position();
    float r = group->radius();
    float framing = std::max(groupFramingSize, 0.01f);
    float distance;
    if (lens && lens->orthographic) {
      float aspect = lens->aspect();
      // An aspect below 1 enlarges the size so that the sphere fits the width: r 4, framing 0.8
      // and aspect 0.5 give 10, against 5 at aspect 1 or more.
      s.orthographicSize = std::max(r / (framing * std::min(1.0f, aspect)), 0.01f);
      distance = std::clamp(followOffset.magnitude(), minimumDistance, maximumDistance);
    } else {
      float fov = lens ? lens->fieldOfView : 60.0f;
      float aspect = lens ? lens->aspect() : 1.0f;
      float tanHalfV = std::tan(fov * 0.5f * Mathf::Deg2Rad);
      float tanHalf = std::min(tanHalfV, tanHalfV * aspect);  // the narrower side of the view
      // With r 4, framing 0.8, a 90° lens and aspect 1, tanHalf is 1 and the distance 5.
      // std::clamp needs minimumDistance not to exceed maximumDistance.
      distance = std::clamp(r / (framing * tanHalf), minimumDistance, maximumDistance);
    }
    s.position = centre - dir * distance;
    s.rotation = Quaternion::LookRotation(dir, Vector3::up());
  } else if (followT) {
    s.position = followT->position() + followOffset;
  }

  if (Transform* aim = lookAt.get()) {
    Vector3 to = aim->position() + lookAtOffset - s.position;
    // The direction is measured from the position chosen above, so following must come first. An
    // aim point on top of the camera gives no direction, and the earlier rotation stays.
    if (to.sqrMagnitude() > 1e-10f) s.rotation = Quaternion::LookRotation(to, Vector3::up());
  }

  self->SetPositionAndRotation(s.position, s.rotation);
  state_ = s;
  return s;
}

void VirtualCamera::MoveToTopOfPrioritySubqueue() { activationStamp_ = NextStamp(); }

const std::vector<VirtualCamera*>& VirtualCamera::allCameras() { return Enabled(); }

VirtualCamera* VirtualCamera::Best() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : Enabled()) {
    // A camera marked for destruction stays listed until its OnDisable runs, so it is skipped
    // here.
    if (v->destroyRequested()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationStamp_ > best->activationStamp_))
      best = v;
  }
  return best;
}

void VirtualCamera::OnEnable() {
  MoveToTopOfPrioritySubqueue();
  state_ = {transform()->position(), transform()->rotation(), 0.0f};
  Enabled().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(Enabled(), this); }

void VirtualCamera::Reflect(FieldTable<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("groupFramingSize", &VirtualCamera::groupFramingSize)
      .Field("minimumDistance", &VirtualCamera::minimumDistance)
      .Field("maximumDistance", &VirtualCamera::maximumDistance);
}

TETHERED_COMPONENT(VirtualCamera)

}  // namespace engine
