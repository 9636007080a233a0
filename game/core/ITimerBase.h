#pragma once
#include "game/core/MyTimer.h"
#include "game/core/SignedTimer.h"

// Base of the input-driven timers: a countdown plus an edge detector on its own finished state.
class ITimerBase {
 public:
  virtual ~ITimerBase() = default;

  virtual void OnUpdate(float /*deltaTime*/, bool /*state*/) {}
  virtual void ReStart();
  virtual void SetFinish() {}

  bool IsPressDown() const { return signedTimer.IsPressDown; }
  bool IsPressUp() const { return signedTimer.IsPressUp; }

  bool IsFinish = false;
  MyTimer mytimer;
  SignedTimer signedTimer;

 protected:
  explicit ITimerBase(float DurationTime) : mytimer(DurationTime) {}
};
