#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// The layout of a UI element inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), pivot (fraction of its own), `sizeDelta` and `anchoredPosition` (the pivot's offset
// from the anchors' reference point). The object's Transform stays the source of its pose: the
// element's local position is the pivot relative to the parent's pivot, and under a screen-space
// overlay canvas its world position is in screen pixels. Moving the Transform (a tween, say) moves
// `anchoredPosition` with it; changing anchors, pivot or the parent's size keeps `anchoredPosition`
// and moves the element.
class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  TETHERED_BASE(Component);
  static void Reflect(FieldTable<RectTransform>& t);
  // A file's element sits at its anchored position, zero when the file gives none, wherever the
  // parent's pivot puts the anchors. (Added in code, an element keeps where its object already is.)
  void OnFieldsRead();

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);
  // Corners relative to the anchors, the other way to give position and size.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);

  enum class Axis { Horizontal, Vertical };
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local space: its origin is the pivot.
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 (&corners)[4]) const;
  Vector3 worldCenter() const;

  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  // The canvas at the root of this element's tree that drives its size (a root canvas's own
  // RectTransform), or null.
  Canvas* drivingCanvas() const;

  // Brings the Transform in line with the layout (after a parent resize or an outside move).
  void Sync() const;
  // The same, given the parent's rectangle (null: no parent element), so a tree is synced top-down
  // without each element walking up to the root again; returns this element's rectangle.
  Rect SyncIn(const Rect* parent) const;

  // The object's RectTransform, added when missing (UI components need one).
  static RectTransform* Ensure(GameObject* go);

 private:
  Rect RectIn(const Rect* parent) const;
  Vector2 AnchorReference(const Rect& parent) const;

  // What Sync last wrote, to tell its own writes from outside moves of the Transform.
  mutable Vector2 anchoredPosition_;
  mutable Vector2 lastWritten_;
  mutable bool hasWritten_ = false;
};

}  // namespace engine
