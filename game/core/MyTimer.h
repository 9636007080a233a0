#pragma once

// A countdown with no clock of its own: the owner feeds it the frame time from its per-frame step,
// gates an action on IsFinish and calls ReStart when the action begins the next wait.
class MyTimer {
 public:
  explicit MyTimer(float value) : DurationTime(value) {}

  // Accumulates a step; a negative step never takes the time below zero. Once finished, further
  // steps are ignored until ReStart or ResetTimer.
  void OnUpdate(float deltaTime);
  void ReStart();
  // Finished at once (e.g. so the first action is allowed); the accumulated time stays.
  void SetFinish();
  void ResetTimer(float value);

  float GetRatioComplete() const;
  float GetRatioRemaining() const;

  bool IsFinish = false;
  float timer = 0.0f;
  float DurationTime;
};
