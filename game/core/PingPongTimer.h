#pragma once
#include "game/core/MyTimer.h"

// Sweeps 0 -> length, then length -> 0, and so on; what is left of a step past either end is
// dropped.
class PingPongTimer {
 public:
  explicit PingPongTimer(float value) : myTimer(value) {}

  void OnUpdate(float deltaTime);

  // Position in the current sweep.
  float timer() const { return isMoveToEnd ? myTimer.timer : myTimer.DurationTime - myTimer.timer; }
  float DurationTime() const { return myTimer.DurationTime; }
  void SetDurationTime(float value) { myTimer.DurationTime = value; }

  MyTimer myTimer;
  bool isMoveToEnd = true;
};
