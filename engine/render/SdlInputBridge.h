#pragma once
#include <cstdint>
#include <map>

#include "engine/input/Input.h"
#include "engine/render/Viewport.h"

union SDL_Event;

namespace engine {

// Turns SDL window events into the engine's Input queue, in logical screen units (origin
// bottom-left, y up, Screen::width x height), so the game sees the same pointers the headless
// runner's scripts give it:
//   - real touch fingers, each with a small finger id of its own;
//   - the left mouse button as finger 0 at the mouse, the right button as finger 1;
//   - WASD as a virtual finger (id 10) on the left half and the arrow keys as one (id 11) on the
//     right half: pressed at the half's stick home when a key goes down, moved at a steady speed
//     while keys are held, lifted when none is;
//   - every key as a KeyCode for Input::GetKeyDown.
class SdlInputBridge {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kSecondMouseFinger = 1;
  static constexpr int kLeftStickFinger = 10;
  static constexpr int kRightStickFinger = 11;
  // Stick speed in screen heights per second.
  float stickSpeed = 0.45f;

  // The window's size in the units its events use; the logical screen is fitted inside it.
  void SetWindowSize(int width, int height);
  void Handle(const SDL_Event& event);
  // Moves the virtual sticks; call once a frame, before the frame runs.
  void Tick(float deltaSeconds);
  // Lifts every finger and key (the window lost focus: their releases will not arrive).
  void ReleaseAll();

  static KeyCode MapKey(std::int32_t sdlKeycode);
  // Where a stick's finger starts: the middle of its half, a third of the way up.
  static Vector2 StickHome(int side);
  Vector2 WindowToScreen(float x, float y) const;

 private:
  struct Stick {
    bool held[4] = {false, false, false, false};  // up, left, down, right
    bool down = false;
    Vector2 position;
  };
  int FreeFingerId() const;
  bool InUse(int id) const;
  void SetStickKey(std::int32_t sdlKeycode, bool down);

  int windowWidth_ = 0, windowHeight_ = 0;
  Viewport area_;
  struct Finger {
    int id = 0;
    Vector2 position;
  };
  std::map<std::int64_t, Finger> touches_;  // by SDL finger id
  bool mouseDown_[2] = {false, false};
  Stick sticks_[2];
};

}  // namespace engine
