#pragma once

// Edge detector: each flag is true for exactly the one update after its edge.
class SignedTimer {
 public:
  void OnUpdate(bool state) {
    IsPressDown = state && !lastSate;
    IsPressUp = lastSate && !state;
    lastSate = state;
  }

  bool IsPressDown = false;
  bool IsPressUp = false;
  bool lastSate = false;
};
