#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/PlayerLoop.h"

namespace engine {
namespace {

struct Pending {
  bool hasBegan = false;
  bool hasEnd = false;
  TouchPhase endPhase = TouchPhase::Ended;
  bool hasMove = false;
  Vector2 position;
};

struct ButtonState {
  bool held = false, down = false, up = false;
  std::vector<bool> queue;  // presses (true) and releases (false) not yet applied
};

struct InputState {
  std::vector<Touch> touches;
  std::map<int, std::vector<std::pair<TouchPhase, Vector2>>> touchQueue;  // by finger, in order
  std::array<ButtonState, 3> mouse;
  Vector2 mousePos, queuedMousePos;
  std::array<ButtonState, static_cast<int>(KeyCode::Count)> keys;
  bool hookInstalled = false;
};

InputState& S() {
  static InputState* s = new InputState();
  return *s;
}

// Applies at most one press or release per frame so that each shows as an edge.
void Advance(ButtonState& b) {
  b.down = b.up = false;
  if (b.queue.empty()) return;
  bool press = b.queue.front();
  b.queue.erase(b.queue.begin());
  if (press && !b.held)
    b.down = b.held = true;
  else if (!press && b.held) {
    b.held = false;
    b.up = true;
  }
}

void AdvanceTouches(InputState& s) {
  // Fingers that ended last frame are gone.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (auto it = s.touchQueue.begin(); it != s.touchQueue.end();) {
    int id = it->first;
    auto& events = it->second;
    auto touch =
        std::find_if(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
    // Moves collapse into one; a begin or an end is an edge of its own frame.
    while (!events.empty()) {
      auto [phase, pos] = events.front();
      if (phase == TouchPhase::Began) {
        if (touch != s.touches.end()) {
          // A new press of a finger still down: treat as a move.
          touch->deltaPosition = touch->deltaPosition + (pos - touch->position);
          touch->position = pos;
          if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
          events.erase(events.begin());
          continue;
        }
        s.touches.push_back(Touch{id, pos, {}, TouchPhase::Began});
        touch = s.touches.end() - 1;
        events.erase(events.begin());
        break;  // the finger's later events wait for the next frame
      }
      if (touch == s.touches.end()) {  // moves or ends without a press are dropped
        events.erase(events.begin());
        continue;
      }
      if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        touch->deltaPosition = touch->deltaPosition + (pos - touch->position);
        touch->position = pos;
        if (touch->phase == TouchPhase::Stationary && phase == TouchPhase::Moved)
          touch->phase = TouchPhase::Moved;
        events.erase(events.begin());
        continue;
      }
      // Ended or Canceled.
      if (touch->phase == TouchPhase::Began) break;  // began this frame: end next frame
      touch->deltaPosition = touch->deltaPosition + (pos - touch->position);
      touch->position = pos;
      touch->phase = phase;
      events.erase(events.begin());
      break;
    }
    if (events.empty())
      it = s.touchQueue.erase(it);
    else
      ++it;
  }
  std::stable_sort(s.touches.begin(), s.touches.end(),
                   [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

}  // namespace

Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[b].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse[b].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouse[b].up; }
Vector3 Input::mousePosition() { return Vector3(S().mousePos); }

bool Input::GetKey(KeyCode k) { return S().keys[static_cast<int>(k)].held; }
bool Input::GetKeyDown(KeyCode k) { return S().keys[static_cast<int>(k)].down; }
bool Input::GetKeyUp(KeyCode k) { return S().keys[static_cast<int>(k)].up; }
bool Input::anyKeyDown() {
  for (auto& k : S().keys)
    if (k.down) return true;
  return false;
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
  S().touchQueue[fingerId].emplace_back(phase, position);
}
void Input::QueueMouseMove(Vector2 position) { S().queuedMousePos = position; }
void Input::QueueMouseButton(int button, bool down) {
  if (button >= 0 && button < 3) S().mouse[button].queue.push_back(down);
}
void Input::QueueKey(KeyCode key, bool down) {
  if (key > KeyCode::None && key < KeyCode::Count) S().keys[static_cast<int>(key)].queue.push_back(down);
}

void Input::BeginFrame() {
  InputState& s = S();
  AdvanceTouches(s);
  s.mousePos = s.queuedMousePos;
  for (auto& b : s.mouse) Advance(b);
  for (auto& k : s.keys) Advance(k);
}

void Input::InstallFrameHook() {
  if (S().hookInstalled) return;
  S().hookInstalled = true;
  PlayerLoop::AddHook(FrameStage::Input, 0, [] { BeginFrame(); });
}

void Input::Reset() {
  InputState& s = S();
  bool hook = s.hookInstalled;
  s = InputState{};
  s.hookInstalled = hook;
}

}  // namespace engine
