/*
 * Scrolls content inside a view by changing its anchored position, from drags, inertia, a spring
 * or a normalized value. UpdateBounds measures both rectangles in the view's local space; the
 * calculations read those cached bounds, so it has to run first and again after a move. A drag
 * places the content relative to where it started. LateUpdate then springs or coasts released
 * content, samples the velocity of dragged content for use after release, and reports changes
 * through onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target` (the usual game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step passed the target from either side; it then lands there and stops instead
  // of swinging back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    speed = 0.0f;
  }
  return out;
}

// Past the edge the content follows the finger less and less.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows with the stretch but stays below viewSize: 100 past the edge of a view of 100 gives (1 -
  // 1 / 1.55) * 100, about 35.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  viewBounds_ = view ? view->rect() : Rect();
  RectTransform* c = content.get();
  if (!c || !view) {
    contentBounds_ = Rect();
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{-lo.x, -lo.y};
  for (auto& w : corners) {
    Vector3 l = view->transform()->InverseTransformPoint(w);
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
  }
  Vector2 size = hi - lo, centre = (lo + hi) * 0.5f;
  // Content smaller than the view rests on the side its pivot names.
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(viewBounds_.size(), axis) - At(size, axis);
    if (excess > 0) {
      // Grows the box away from the pivot's side. In a view spanning 0..100, content at 40..100
      // with pivot 1 has an excess of 40: the centre goes from 70 to 50 and the box becomes
      // 0..100, so no offset pulls the content away.
      At(centre, axis) -= excess * (At(c->pivot, axis) - 0.5f);
      At(size, axis) = At(viewBounds_.size(), axis);
    }
  }
  contentBounds_ = Rect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

// The correction that brings the content, once moved by delta, back over the view; zero on a
// disabled axis. With a view of 0..100, content at 10..210 gives -10 and content at -150..50 gives
// 50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 lo = contentBounds_.min() + delta, hi = contentBounds_.max() + delta;
  if (horizontal) {
    float minOffset = viewBounds_.xMin() - lo.x, maxOffset = viewBounds_.xMax() - hi.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = viewBounds_.yMin() - lo.y, maxOffset = viewBounds_.yMax() - hi.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  // A disabled axis keeps its place here, so drags and LateUpdate need no check of their own.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (!(position == current)) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

float ScrollRect::NormalizedPosition(int axis) {
  UpdateBounds();
  float content = At(contentBounds_.size(), axis), view = At(viewBounds_.size(), axis);
  float contentMin = At(contentBounds_.min(), axis), viewMin = At(viewBounds_.min(), axis);
  // With nothing hidden the fraction below would divide by about zero, so the answer is one end or
  // the other.
  if (content <= view + 1e-4f) return viewMin > contentMin ? 1.0f : 0.0f;
  return (viewMin - contentMin) / (content - view);
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedPosition(0), NormalizedPosition(1)}; }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  float wantedMin = At(viewBounds_.min(), axis) - value * hidden;
  Vector2 pos = c->anchoredPosition();
  float moved = At(pos, axis) + wantedMin - At(contentBounds_.min(), axis);
  if (std::fabs(At(pos, axis) - moved) > 0.01f) {
    At(pos, axis) = moved;
    c->SetAnchoredPosition(pos);
    // Otherwise leftover inertia would carry the content off the position just set.
    At(velocity, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return;
  UpdateBounds();
  // The conversion leaves its output alone when it fails, so a failed one starts from zero and not
  // from the previous drag's point.
  pointerStartLocal_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, e.pressEventCamera.get(),
                                                           pointerStartLocal_);
  contentStartPosition_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!dragging_ || !view || !c) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, e.pressEventCamera.get(),
                                                                local))
    return;
  UpdateBounds();
  // Measured from the drag's start, so edge corrections made for earlier events do not add up.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - c->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The full offset has put the position on the edge; subtracting the reduced amount lets it
    // back out in the direction of the pull.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime;
  // The velocity sample below divides by dt.
  if (dt <= 0) return;
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (!(offset == Vector2{}) || !(velocity == Vector2{}))) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity, axis);
        At(position, axis) =
            SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity, axis) = speed;
      } else if (inertia) {
        // A power of dt makes the slowdown independent of the frame rate: at 0.135 one second
        // leaves 13.5% of the speed, whether in one step or sixty.
        At(velocity, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
        At(position, axis) += At(velocity, axis) * dt;
      } else {
        At(velocity, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    // Smooths over frames: at dt 0.016 the newest sample weighs 0.16, so one jerky frame does not
    // decide the flick.
    velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
  }
  if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      !(c->anchoredPosition() == prevPosition_)) {
    // Saved before the call, so a listener that moves the content again is noticed next frame.
    UpdatePrevData();
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content.get() ? content->anchoredPosition() : Vector2{};
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollRect::Awake() { RectTransform::Ensure(gameObject()); }

void ScrollRect::OnEnable() {
  // Takes the current state as the starting point, so enabling alone reports no change.
  UpdateBounds();
  UpdatePrevData();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
}

void ScrollRect::Reflect(FieldTable<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate);
}

TETHERED_COMPONENT(ScrollRect)

}  // namespace engine
