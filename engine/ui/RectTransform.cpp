/*
 * Computes a UI element's rectangle from its anchors, pivot and size, and reconciles its anchored
 * position with the Transform's local position. Sizes flow down from the root: rect() recurses
 * through the parents and never touches a Transform. Positions go through Sync, which compares the
 * Transform with what was last written to tell which side changed. anchoredPosition_ is only a
 * cache, so read it after a Sync. A canvas that drives its own element overrides both size and
 * position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

RectTransform* RectTransform::Ensure(GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  GameObject* go = gameObject();
  GameObject* parent = go ? go->parentObject() : nullptr;
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::drivingCanvas() const {
  Canvas* c = GetComponent<Canvas>();
  return c && c->drivesRect() ? c : nullptr;
}

Rect RectTransform::rect() const {
  RectTransform* p = parentRect();
  if (!p) return RectIn(nullptr);
  Rect pr = p->rect();
  return RectIn(&pr);
}

Rect RectTransform::RectIn(const Rect* parent) const {
  Vector2 size;
  if (Canvas* c = drivingCanvas()) {
    size = c->canvasSize();
    // Centred on the origin whatever the pivot says.
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  }
  Vector2 parentSize = parent ? parent->size() : Vector2{};
  // Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give 200 * 1 - 20 = 180; with equal
  // anchors sizeDelta is the size itself.
  size = Mul(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point anchoredPosition is measured from, in the parent's local space. For a parent spanning
// -100..100, anchors 0 and 1 and pivot 0.25 it is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  Vector2 anchorAtPivot = Lerp2(anchorMin, anchorMax, pivot);
  return parent.min() + Mul(parent.size(), anchorAtPivot);
}

void RectTransform::Sync() const {
  RectTransform* p = parentRect();
  if (!p) {
    SyncIn(nullptr);
    return;
  }
  Rect pr = p->rect();
  SyncIn(&pr);
}

Rect RectTransform::SyncIn(const Rect* parent) const {
  Transform* t = transform();
  if (!t) return RectIn(parent);
  Vector3 lp = t->localPosition();
  Vector2 local{lp.x, lp.y};
  if (drivingCanvas()) {
    // The canvas places itself; its anchored position is just where it is.
    anchoredPosition_ = local;
    lastWritten_ = local;
    // Once the canvas stops driving, the next Sync has to take the position from the Transform,
    // not from an earlier write.
    hasWritten_ = false;
    return RectIn(parent);
  }
  Vector2 ref = parent ? AnchorReference(*parent) : Vector2{};
  // Moved from outside (a tween, a re-parenting that keeps the world position): the Transform wins.
  if (!hasWritten_ || !(local == lastWritten_)) anchoredPosition_ = local - ref;
  // New anchors or a resized parent show up as a changed ref, so the kept anchoredPosition_ yields
  // a new place.
  Vector2 want = ref + anchoredPosition_;
  if (!(want == local)) t->SetLocalPosition({want.x, want.y, lp.z});
  lastWritten_ = want;
  hasWritten_ = true;
  return RectIn(parent);
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  Sync();
  if (drivingCanvas()) return;
  anchoredPosition_ = value;
  // Counts the Transform's current place as our own write, so Sync takes the new value over it.
  lastWritten_ = {transform()->localPosition().x, transform()->localPosition().y};
  hasWritten_ = true;
  Sync();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta, Vector2::one() - pivot);
}

// Moves the lower-left corner and keeps the upper-right one. From size 100, pivot 0.5 and position
// 0, a value of -30 is an offset of 20: sizeDelta 80, position 10, and offsetMax stays 10 + 40 =
// 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  sizeDelta -= offset;
  SetAnchoredPosition(anchoredPosition() + Mul(offset, Vector2::one() - pivot));
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  SetAnchoredPosition(anchoredPosition() + Mul(offset, pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  Vector2 parentSize;
  // With no parent element this stays zero, and sizeDelta becomes the size asked for.
  if (RectTransform* p = parentRect()) parentSize = p->rect().size();
  if (axis == Axis::Horizontal)
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  Sync();
  Rect r = rect();
  const Transform* t = transform();
  corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0});
}

Vector3 RectTransform::worldCenter() const {
  Sync();
  Rect r = rect();
  Vector2 c = r.center();
  return transform()->TransformPoint({c.x, c.y, 0});
}

void RectTransform::Reflect(FieldTable<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
}

void RectTransform::OnFieldsRead() {
  // Set once the anchoredPosition setter or a Sync has run, and then the position stands.
  // Otherwise the local position is reread as an anchored one: local 0 with a reference point of
  // 50 moves the element to 50.
  if (hasWritten_) return;
  const Vector3 lp = transform()->localPosition();
  SetAnchoredPosition({lp.x, lp.y});
}

TETHERED_COMPONENT(RectTransform)

}  // namespace engine
