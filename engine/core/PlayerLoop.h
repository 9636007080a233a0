#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Points of the frame where engine modules plug in their work. A frame runs:
//   1. pending scene loads
//   2. for each fixed step: FixedUpdate, then the FixedStep hooks (physics, rope, callbacks)
//   3. Input hooks
//   4. Start, Update, the AfterUpdate hooks (coroutines, tweens, animators), LateUpdate,
//      the AfterLateUpdate hooks (camera brain)
//   5. Render hooks
//   6. EndOfFrame hooks (end-of-frame coroutines), deferred destroys, Commit hooks (settings)
enum class FrameStage { FixedStep, Input, AfterUpdate, AfterLateUpdate, Render, EndOfFrame, Commit };

class PlayerLoop {
 public:
  using Hook = std::function<void()>;
  using HookId = std::uint64_t;

  // Hooks of one stage run by ascending order, then by registration.
  static HookId AddHook(FrameStage stage, int order, Hook hook);
  static void RemoveHook(HookId id);

  // Advances one frame. `deltaSeconds` is the frame's real duration; it is clamped to
  // Time::maximumDeltaTime before the fixed steps are counted.
  static void RunFrame(float deltaSeconds);
  // Number of fixed steps the last frame ran.
  static int lastFixedSteps();
  // Forgets accumulated time (a fresh run).
  static void ResetClock();
};

}  // namespace engine
