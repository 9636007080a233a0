#pragma once
#include "game/core/ITimerBase.h"

// Finishes once the input has been held for the whole length without a break; IsPressDown marks
// the update the hold completes, IsPressUp the update a completed hold is released.
class LongPressTimer : public ITimerBase {
 public:
  explicit LongPressTimer(float DurationTime) : ITimerBase(DurationTime) {}

  void OnUpdate(float deltaTime, bool state) override;
  void SetFinish() override;
};
