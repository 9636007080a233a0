#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class GameObject;

// One pointer (a finger or the mouse) as the EventSystem tracks it. Finger ids are the touches'
// ids; the mouse is kMousePointerId.
struct PointerEventData {
  static constexpr int kMousePointerId = -1;

  int pointerId = kMousePointerId;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  bool pressed = false;  // down now (includes the frame of the press, not the frame of the release)
  bool dragging = false;
  bool eligibleForClick = false;
  // The topmost raycast target under the pointer this frame.
  Ref<GameObject> pointerEnter;
  // What took the press (the object of the handler), the object hit at the press, and what drags.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  // The camera of the canvas hit at the press (null for overlay canvases).
  Ref<Camera> pressEventCamera;
};

// Components receive pointer events by implementing these. An event goes to the nearest object,
// from the one hit upwards, that has an enabled component taking it; every such component on that
// object gets it.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace engine
