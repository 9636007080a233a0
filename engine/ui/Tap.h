#pragma once
#include <string>

#include "engine/math/Vector2.h"

namespace engine::ui {

// Finger id of scripted taps, clear of the fingers a script drives itself.
inline constexpr int kTapFingerId = 99;

struct TapResult {
  bool accepted = false;
  std::string reason;   // why the tap was refused; empty when accepted
  Vector2 screenPoint;  // the control's centre in screen pixels, when known
  explicit operator bool() const { return accepted; }
};

// Checks that the control at `objectPath` (names from the scene root, "Canvas/Panel/Button") could
// be tapped by a player now: it exists and is active, it is interactable, its centre is on the
// screen and the topmost raycast target there routes the press to it (it is neither hidden nor
// covered). Queues nothing.
TapResult CheckTap(const std::string& objectPath);

// CheckTap, then, when accepted, a press and a release at the control's centre as finger
// kTapFingerId, so the click takes the normal route through the EventSystem over the next two
// frames.
TapResult Tap(const std::string& objectPath);

}  // namespace engine::ui
