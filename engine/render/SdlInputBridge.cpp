/*
 * Translates SDL events into queued engine input, with mouse buttons, touches and two key-driven
 * sticks all expressed as fingers. Handle queues mouse, touch and key input at once, but for stick
 * keys it also records which are held, and Tick later turns that record into finger touches.
 * Positions pass through WindowToScreen, so SetWindowSize has to follow the window's size. The
 * records of what is down pair each finger's start with its end, and ReleaseAll uses them to end
 * whatever is still active.
 */
#include "engine/render/SdlInputBridge.h"

#include <algorithm>

#include <SDL2/SDL.h>

namespace engine {
namespace {

// Points outside the logical screen land on its nearest edge, so a drag that leaves the picture
// keeps reporting positions.
Vector2 ClampToScreen(Vector2 p) {
  return {std::clamp(p.x, 0.0f, static_cast<float>(Screen::width)),
          std::clamp(p.y, 0.0f, static_cast<float>(Screen::height))};
}

}  // namespace

// Needed before finger events arrive: their coordinates are fractions multiplied by this size, and
// a size of 0 would collapse them all to one point.
void SdlInputBridge::SetWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
  area_ = Viewport::Fit(width, height, Screen::width, Screen::height);
}

Vector2 SdlInputBridge::WindowToScreen(float x, float y) const {
  // With no fitted area yet, window units are taken as screen units and only y is flipped to point
  // up.
  if (area_.width <= 0) return ClampToScreen({x, static_cast<float>(Screen::height) - y});
  return ClampToScreen(area_.ToScreen(x, y, windowHeight_, Screen::width, Screen::height));
}

Vector2 SdlInputBridge::StickHome(int side) {
  return {static_cast<float>(Screen::width) * (side == 0 ? 0.25f : 0.75f),
          static_cast<float>(Screen::height) / 3.0f};
}

bool SdlInputBridge::InUse(int id) const {
  if ((id == kMouseFinger && mouseDown_[0]) || (id == kSecondMouseFinger && mouseDown_[1])) return true;
  if ((id == kLeftStickFinger && sticks_[0].down) || (id == kRightStickFinger && sticks_[1].down))
    return true;
  for (const auto& [sdl, f] : touches_)
    if (f.id == id) return true;
  return false;
}

// Returns the lowest id not in use: with the left button holding 0 and a touch holding 1, the next
// touch gets 2. Stick ids are passed over only while their stick is down.
int SdlInputBridge::FreeFingerId() const {
  int id = 0;
  while (InUse(id)) ++id;
  return id;
}

KeyCode SdlInputBridge::MapKey(std::int32_t k) {
  // The range mappings rely on both enumerations being consecutive, so SDLK_c becomes KeyCode::A +
  // 2. Reordering KeyCode's letters, digits or function keys would break them.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    default:
      return KeyCode::None;
  }
}

// Only records the key's state; Tick queues the touches. Keys that steer no stick leave the record
// untouched.
void SdlInputBridge::SetStickKey(std::int32_t k, bool down) {
  int side = -1, dir = -1;
  switch (k) {
    case SDLK_w:
      side = 0, dir = 0;
      break;
    case SDLK_a:
      side = 0, dir = 1;
      break;
    case SDLK_s:
      side = 0, dir = 2;
      break;
    case SDLK_d:
      side = 0, dir = 3;
      break;
    case SDLK_UP:
      side = 1, dir = 0;
      break;
    case SDLK_LEFT:
      side = 1, dir = 1;
      break;
    case SDLK_DOWN:
      side = 1, dir = 2;
      break;
    case SDLK_RIGHT:
      side = 1, dir = 3;
      break;
    default:
      return;
  }
  sticks_[side].held[dir] = down;
}

void SdlInputBridge::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // real touches arrive as finger events
      Vector2 p = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      Input::QueueMouseMove(p);
      if (mouseDown_[0]) Input::QueueTouch(kMouseFinger, TouchPhase::Moved, p);
      if (mouseDown_[1]) Input::QueueTouch(kSecondMouseFinger, TouchPhase::Moved, p);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      if (button < 0) return;
      Vector2 p = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      Input::QueueMouseMove(p);
      Input::QueueMouseButton(button, down);
      // Comparing with the stored state drops a repeated press or release, so a finger doesn't
      // begin or end twice. The middle button has no finger, and the button < 2 test also keeps it
      // from indexing past mouseDown_.
      if (button < 2 && mouseDown_[button] != down) {
        mouseDown_[button] = down;
        Input::QueueTouch(button == 0 ? kMouseFinger : kSecondMouseFinger,
                          down ? TouchPhase::Began : TouchPhase::Ended, p);
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window, so x = 0.5 in an 800-wide window
      // becomes 400 before conversion.
      Vector2 p = WindowToScreen(e.tfinger.x * static_cast<float>(windowWidth_),
                                 e.tfinger.y * static_cast<float>(windowHeight_));
      auto it = touches_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A second down for a known finger is ignored, which lets it keep its engine id until it
        // lifts.
        if (it != touches_.end()) return;
        const int id = FreeFingerId();
        touches_[e.tfinger.fingerId] = Finger{id, p};
        Input::QueueTouch(id, TouchPhase::Began, p);
      } else if (it != touches_.end()) {
        // Motion or release of an unknown finger, such as one ReleaseAll already canceled, never
        // gets here. The stored position is where a later cancel will be reported.
        it->second.position = p;
        Input::QueueTouch(it->second.id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
        // Erased after queueing, because the entry supplies the id.
        if (e.type == SDL_FINGERUP) touches_.erase(it);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so holding a key queues one press.
      if (e.key.repeat) return;
      const bool down = e.type == SDL_KEYDOWN;
      SetStickKey(e.key.keysym.sym, down);
      const KeyCode k = MapKey(e.key.keysym.sym);
      // A key can do both jobs: the up arrow steers the right stick and is queued as
      // KeyCode::UpArrow too.
      if (k != KeyCode::None) Input::QueueKey(k, down);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      return;
    default:
      return;
  }
}

void SdlInputBridge::Tick(float dt) {
  for (int side = 0; side < 2; ++side) {
    Stick& s = sticks_[side];
    const int finger = side == 0 ? kLeftStickFinger : kRightStickFinger;
    const bool any = s.held[0] || s.held[1] || s.held[2] || s.held[3];
    if (!any) {
      // The end is queued once, where the finger last was; clearing the flag keeps later idle
      // ticks silent.
      if (s.down) Input::QueueTouch(finger, TouchPhase::Ended, s.position);
      s.down = false;
      continue;
    }
    // The first tick only puts the finger down at its home. Movement starts on the next tick,
    // measured from that point.
    if (!s.down) {
      s.down = true;
      s.position = StickHome(side);
      Input::QueueTouch(finger, TouchPhase::Began, s.position);
      continue;
    }
    Vector2 dir{(s.held[3] ? 1.0f : 0.0f) - (s.held[1] ? 1.0f : 0.0f),
                (s.held[0] ? 1.0f : 0.0f) - (s.held[2] ? 1.0f : 0.0f)};
    // Opposite keys cancel out: the finger stays down without moving, and the division below never
    // sees a zero length.
    if (dir == Vector2::zero()) continue;
    // Unit length keeps diagonals no faster than straight moves: (1, 1) becomes about (0.71,
    // 0.71).
    dir = dir / dir.magnitude();
    const float half = static_cast<float>(Screen::width) * 0.5f;
    // At the default speed, half a second covers 0.45 * 0.5 = 0.225 of the screen height.
    Vector2 p = s.position + dir * (stickSpeed * static_cast<float>(Screen::height) * dt);
    // Each stick stays on its own half so the two heads never swap fingers.
    p.x = side == 0 ? std::clamp(p.x, 0.0f, half - 1.0f)
                    : std::clamp(p.x, half, static_cast<float>(Screen::width));
    p.y = std::clamp(p.y, 0.0f, static_cast<float>(Screen::height));
    s.position = p;
    Input::QueueTouch(finger, TouchPhase::Moved, p);
  }
}

void SdlInputBridge::ReleaseAll() {
  // Each touch is canceled before the map is cleared, since the map holds its id and last
  // position.
  for (auto& [sdl, f] : touches_) Input::QueueTouch(f.id, TouchPhase::Canceled, f.position);
  touches_.clear();
  for (int b = 0; b < 2; ++b)
    if (mouseDown_[b]) {
      mouseDown_[b] = false;
      Input::QueueMouseButton(b, false);
      // The bridge stores no mouse position of its own, so the finger ends where Input last had
      // the mouse.
      Input::QueueTouch(b == 0 ? kMouseFinger : kSecondMouseFinger, TouchPhase::Ended,
                        Vector2(Input::mousePosition()));
    }
  for (int side = 0; side < 2; ++side) {
    Stick& s = sticks_[side];
    // Without this the next Tick would still see held keys and put the stick down again.
    for (bool& h : s.held) h = false;
    if (s.down)
      Input::QueueTouch(side == 0 ? kLeftStickFinger : kRightStickFinger, TouchPhase::Ended, s.position);
    s.down = false;
  }
  // Ordinary keys aren't tracked here, so Input is asked which ones are held and a release is
  // queued for those.
  for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (Input::GetKey(static_cast<KeyCode>(k))) Input::QueueKey(static_cast<KeyCode>(k), false);
}

}  // namespace engine
