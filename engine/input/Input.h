#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/math/Vector3.h"

namespace engine {

// Screen positions are in pixels with the origin at the bottom-left corner, y up.
struct Screen {
  static inline int width = 1080;
  static inline int height = 1920;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// The frame's touches, mouse and keys. Backends (window events, the runner's script) queue raw
// events at any time; at the frame's input step they become this frame's state. A press and a
// release that arrive in the same frame are spread over two frames, so no edge is lost.
class Input {
 public:
  static int touchCount() { return static_cast<int>(touches().size()); }
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();

  // The primary pointer, for whatever steers by dragging: the first finger to touch, or the left
  // mouse button when no finger is down. It is taken by a press while nothing holds it and kept
  // until that finger or button lifts; fingers and presses that arrive meanwhile never take it
  // over. Down and up are edges of one frame each; GetPrimaryPointer() is true from the down frame
  // to the frame before the up. The position is the pointer's, and stays where it lifted.
  static bool GetPrimaryPointerDown();
  static bool GetPrimaryPointer();
  static bool GetPrimaryPointerUp();
  static Vector2 primaryPointerPosition();
  // Movement since the last frame (zero on the down frame).
  static Vector2 primaryPointerDelta();
  // The finger id of the primary pointer, kMousePointer for the mouse, kNoPointer when none.
  static int primaryPointerId();
  static constexpr int kMousePointer = -1;
  static constexpr int kNoPointer = -2;

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // --- backends ---
  // One raw event as a backend queued it (what a recorder keeps).
  struct QueuedEvent {
    enum class Kind { Touch, MouseMove, MouseButton, Key } kind = Kind::Touch;
    int id = 0;  // the finger (Touch) or the button (MouseButton)
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;   // Touch, MouseMove
    bool down = false;  // MouseButton, Key
    KeyCode key = KeyCode::None;
  };
  // Called with every event as it is queued, before it is applied; empty to stop.
  static void SetQueueObserver(std::function<void(const QueuedEvent&)> observer);
  static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void QueueMouseMove(Vector2 position);
  static void QueueMouseButton(int button, bool down);
  static void QueueKey(KeyCode key, bool down);

  // Applies the queued events as this frame's state; called at the frame's input step.
  static void BeginFrame();
  // Installs BeginFrame at the frame's input step (once).
  static void InstallFrameHook();
  static void Reset();
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::TouchPhase, {"Began", engine::TouchPhase::Began},
                    {"Moved", engine::TouchPhase::Moved}, {"Stationary", engine::TouchPhase::Stationary},
                    {"Ended", engine::TouchPhase::Ended}, {"Canceled", engine::TouchPhase::Canceled})
