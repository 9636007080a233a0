/*
 * Restarts the inner timer whenever it finishes and flips the direction.
 */
#include "game/core/PingPongTimer.h"

void PingPongTimer::OnUpdate(float deltaTime) {
  myTimer.OnUpdate(deltaTime);
  if (myTimer.IsFinish) {
    myTimer.ReStart();
    isMoveToEnd = !isMoveToEnd;
  }
}
