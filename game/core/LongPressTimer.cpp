#include "game/core/LongPressTimer.h"

void LongPressTimer::OnUpdate(float deltaTime, bool state) {
  if (state)
    mytimer.OnUpdate(deltaTime);
  else
    ReStart();  // a release means the hold starts over from zero
  IsFinish = mytimer.IsFinish;
  signedTimer.OnUpdate(IsFinish);
}

void LongPressTimer::SetFinish() {
  IsFinish = true;
  mytimer.IsFinish = true;
}
