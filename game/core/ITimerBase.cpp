/*
 * Restarts the countdown and clears IsFinish, leaving signedTimer as it was.
 */
#include "game/core/ITimerBase.h"

void ITimerBase::ReStart() {
  IsFinish = false;
  mytimer.ReStart();
}
