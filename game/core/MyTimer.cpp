#include "game/core/MyTimer.h"

void MyTimer::OnUpdate(float deltaTime) {
  if (IsFinish) return;
  const float sum = timer + deltaTime;
  timer = sum > 0.0f ? sum : 0.0f;  // written so that a NaN step also reads as no time
  if (timer >= DurationTime) {
    IsFinish = true;
    // A negative length (bad level data) finishes at once without pushing the time below zero.
    timer = DurationTime > 0.0f ? DurationTime : 0.0f;
  }
}

void MyTimer::ReStart() {
  IsFinish = false;
  timer = 0.0f;
}

void MyTimer::SetFinish() { IsFinish = true; }

void MyTimer::ResetTimer(float value) {
  timer = 0.0f;
  DurationTime = value;
  IsFinish = false;
}

float MyTimer::GetRatioComplete() const {
  // A wait of no length is complete; dividing would hand NaN to fill bars and lerps.
  if (!(DurationTime > 0.0f)) return 1.0f;
  return timer / DurationTime;
}

float MyTimer::GetRatioRemaining() const { return 1.0f - GetRatioComplete(); }
