#pragma once
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Signal.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

// Drags `content` inside `viewport` (this element when unset) along the enabled axes. Clamped
// keeps the content covering the viewport; Elastic lets it stretch past the edge while dragged and
// springs back in `elasticity` seconds; with `inertia` a flick keeps moving and slows down by
// `decelerationRate` per second. `content` is expected to be a child of the viewport.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Vector2 velocity;
  // The normalized position, whenever the content moves.
  Signal<Vector2> onValueChanged;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<ScrollRect>& t);

  // 0 at the left/bottom end, 1 at the right/top end.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() { return NormalizedPosition(0); }
  float verticalNormalizedPosition() { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* viewRect() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  float NormalizedPosition(int axis);
  void SetNormalizedPosition(float value, int axis);
  void UpdatePrevData();

  Rect viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
  Vector2 pointerStartLocal_, contentStartPosition_;
  bool dragging_ = false;
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::MovementType, {"Unrestricted", engine::MovementType::Unrestricted},
                    {"Elastic", engine::MovementType::Elastic}, {"Clamped", engine::MovementType::Clamped})
