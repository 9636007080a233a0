/*
 * Turns raw touch, mouse and key events, queued at any moment, into the per-frame state that the
 * getters return. The Queue functions store events in one shared InputState and echo each accepted
 * one to the observer; what the getters return stays put until BeginFrame or Reset. BeginFrame
 * applies touches, then the mouse position, buttons and keys, and last the primary pointer,
 * because that one reads the results of the others. Events a frame may not take yet stay queued
 * for later frames.
 */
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

// held is the level; down and up are cleared at each Advance, so an edge lasts a single frame.
struct ButtonState {
  bool held = false, down = false, up = false;
  std::vector<bool> queue;  // presses (true) and releases (false) not yet applied
};

// id outlives held by one frame, so that the up frame can still tell who lifted.
struct PrimaryPointer {
  int id = Input::kNoPointer;  // who holds it
  bool down = false, held = false, up = false;
  Vector2 position, delta;
};

struct InputState {
  std::vector<Touch> touches;
  std::map<int, std::vector<std::pair<TouchPhase, Vector2>>> touchQueue;  // by finger, in order
  std::array<ButtonState, 3> mouse;
  // Just the latest queued position is kept, so several moves between frames end up as one jump.
  Vector2 mousePos, queuedMousePos;
  std::array<ButtonState, static_cast<int>(KeyCode::Count)> keys;
  PrimaryPointer primary;
  bool hookInstalled = false;
  std::function<void(const Input::QueuedEvent&)> observer;
};

// Built on first use and never deleted, so calls from static constructors or destructors still
// find it alive.
InputState& S() {
  static InputState* s = new InputState();
  return *s;
}

// Applies at most one press or release per frame so that each shows as an edge.
void Advance(ButtonState& b) {
  b.down = b.up = false;
  if (b.queue.empty()) return;
  // One entry is used up per frame even if it changes nothing, such as a press while already held.
  // A queue of press, release, press gives down, up and down in three successive frames.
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
  // Survivors start as unmoved, so a finger without events this frame reads Stationary with a zero
  // delta, and last frame's Began turns into Stationary.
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
        // Began, Moved and Ended queued together take two frames: the first shows Began, the
        // second applies the move and then the end, so its delta covers both.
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
        // Deltas add up within the frame: from x 10, moves to 14 and then 20 leave a delta of 4 +
        // 6 = 10.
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
      // Events behind an end wait, so a new press of the same finger starts a fresh touch next
      // frame, once the ended one is erased.
      events.erase(events.begin());
      break;
    }
    if (events.empty())
      it = s.touchQueue.erase(it);
    else
      ++it;
  }
  // GetTouch indices therefore follow finger ids, not the order of pressing, and can shift when a
  // finger comes or goes.
  std::stable_sort(s.touches.begin(), s.touches.end(),
                   [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

// The pointer leads into s.touches and is good until that vector next changes.
const Touch* FindFinger(const InputState& s, int id) {
  for (const Touch& t : s.touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Runs after the touches and buttons of the frame are applied.
void AdvancePrimary(InputState& s) {
  PrimaryPointer& p = s.primary;
  // The claim is dropped a frame after the lift. A finger that began in the lift frame itself is
  // Stationary by now and does not inherit the pointer; it takes a new press.
  if (p.up) p.id = Input::kNoPointer;
  p.down = p.up = false;
  p.delta = {};
  if (p.id == Input::kNoPointer) {
    // Touches are sorted by finger id, so simultaneous presses go to the lowest id.
    for (const Touch& t : s.touches)
      if (t.phase == TouchPhase::Began) {
        p.id = t.fingerId;
        break;
      }
    // The mouse needs a fresh down edge and an empty touch list, which still holds fingers that
    // ended this frame.
    if (p.id == Input::kNoPointer && s.touches.empty() && s.mouse[0].down) p.id = Input::kMousePointer;
    if (p.id == Input::kNoPointer) return;
    p.down = p.held = true;
    // FindFinger cannot return null here: the id was just taken from s.touches.
    p.position = p.id == Input::kMousePointer ? s.mousePos : FindFinger(s, p.id)->position;
    return;
  }
  Vector2 now = p.position;
  if (p.id == Input::kMousePointer) {
    now = s.mousePos;
    if (!s.mouse[0].held) p.up = true;
  } else if (const Touch* t = FindFinger(s, p.id)) {
    now = t->position;
    if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) p.up = true;
  } else {
    p.up = true;  // the finger vanished (input reset under it)
  }
  // Taken before the position is overwritten, and on the up frame too, so the last movement before
  // the lift is not lost.
  p.delta = now - p.position;
  p.position = now;
  if (p.up) p.held = false;
}

}  // namespace

bool Input::GetPrimaryPointerDown() { return S().primary.down; }
bool Input::GetPrimaryPointer() { return S().primary.held; }
bool Input::GetPrimaryPointerUp() { return S().primary.up; }
Vector2 Input::primaryPointerPosition() { return S().primary.position; }
Vector2 Input::primaryPointerDelta() { return S().primary.delta; }
int Input::primaryPointerId() {
  const PrimaryPointer& p = S().primary;
  return p.held || p.up ? p.id : kNoPointer;
}

// An index out of range gives a default Touch, which reads as finger 0 in phase Began; compare
// with touchCount first.
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[b].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse[b].down; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouse[b].up; }
Vector3 Input::mousePosition() { return Vector3(S().mousePos); }

// The key indexes the array unchecked, so it must be below Count. QueueKey refuses None, whose
// slot therefore stays up.
bool Input::GetKey(KeyCode k) { return S().keys[static_cast<int>(k)].held; }
bool Input::GetKeyDown(KeyCode k) { return S().keys[static_cast<int>(k)].down; }
bool Input::GetKeyUp(KeyCode k) { return S().keys[static_cast<int>(k)].up; }
bool Input::anyKeyDown() {
  for (auto& k : S().keys)
    if (k.down) return true;
  return false;
}

void Input::SetQueueObserver(std::function<void(const QueuedEvent&)> observer) {
  S().observer = std::move(observer);
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
  InputState& s = S();
  s.touchQueue[fingerId].emplace_back(phase, position);
  if (s.observer) s.observer({QueuedEvent::Kind::Touch, fingerId, phase, position, false, KeyCode::None});
}
void Input::QueueMouseMove(Vector2 position) {
  InputState& s = S();
  s.queuedMousePos = position;
  if (s.observer)
    s.observer({QueuedEvent::Kind::MouseMove, 0, TouchPhase::Began, position, false, KeyCode::None});
}
void Input::QueueMouseButton(int button, bool down) {
  // Refused before the observer is called, so a recorder does not see it either.
  if (button < 0 || button >= 3) return;
  InputState& s = S();
  s.mouse[button].queue.push_back(down);
  if (s.observer)
    s.observer({QueuedEvent::Kind::MouseButton, button, TouchPhase::Began, {}, down, KeyCode::None});
}
void Input::QueueKey(KeyCode key, bool down) {
  if (key <= KeyCode::None || key >= KeyCode::Count) return;
  InputState& s = S();
  s.keys[static_cast<int>(key)].queue.push_back(down);
  if (s.observer) s.observer({QueuedEvent::Kind::Key, 0, TouchPhase::Began, {}, down, key});
}

void Input::BeginFrame() {
  InputState& s = S();
  AdvanceTouches(s);
  // Position is not ordered against button events: a press queued at x 10 and then a move to 50
  // before the frame make the press show at 50.
  s.mousePos = s.queuedMousePos;
  for (auto& b : s.mouse) Advance(b);
  for (auto& k : s.keys) Advance(k);
  AdvancePrimary(s);
}

void Input::InstallFrameHook() {
  if (S().hookInstalled) return;
  S().hookInstalled = true;
  PlayerLoop::AddHook(FrameStage::Input, 0, [] { BeginFrame(); });
}

void Input::Reset() {
  InputState& s = S();
  // The hook stays registered with PlayerLoop, so its flag must survive. Otherwise the next
  // InstallFrameHook would add a second one, and BeginFrame would run twice a frame and wipe edges
  // before anyone reads them. The observer is dropped with the rest.
  bool hook = s.hookInstalled;
  s = InputState{};
  s.hookInstalled = hook;
}

}  // namespace engine
