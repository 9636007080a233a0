#include "engine/core/PlayerLoop.h"

#include <algorithm>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct HookEntry {
  PlayerLoop::HookId id;
  FrameStage stage;
  int order;
  PlayerLoop::Hook hook;
};

struct LoopState {
  std::vector<HookEntry> hooks;  // sorted by (stage, order, id)
  PlayerLoop::HookId nextId = 0;
  double accumulator = 0.0;
  int lastFixedSteps = 0;
};

LoopState& L() {
  static LoopState* s = new LoopState();
  return *s;
}

void RunStage(FrameStage stage) {
  // Copy the stage's hooks: a hook may add or remove hooks.
  std::vector<PlayerLoop::Hook> run;
  for (auto& h : L().hooks)
    if (h.stage == stage) run.push_back(h.hook);
  for (auto& h : run) h();
}

}  // namespace

PlayerLoop::HookId PlayerLoop::AddHook(FrameStage stage, int order, Hook hook) {
  LoopState& s = L();
  HookEntry e{++s.nextId, stage, order, std::move(hook)};
  auto pos = std::upper_bound(s.hooks.begin(), s.hooks.end(), e, [](const HookEntry& a, const HookEntry& b) {
    if (a.stage != b.stage) return a.stage < b.stage;
    return a.order < b.order;
  });
  s.hooks.insert(pos, std::move(e));
  return s.nextId;
}

void PlayerLoop::RemoveHook(HookId id) {
  std::erase_if(L().hooks, [id](const HookEntry& e) { return e.id == id; });
}

int PlayerLoop::lastFixedSteps() { return L().lastFixedSteps; }

void PlayerLoop::ResetClock() {
  L().accumulator = 0.0;
  L().lastFixedSteps = 0;
}

void PlayerLoop::RunFrame(float deltaSeconds) {
  LoopState& s = L();
  float unscaled = std::clamp(deltaSeconds, 0.0f, Time::maximumDeltaTime);
  Time::unscaledDeltaTime = unscaled;
  Time::unscaledTime += unscaled;
  float dt = unscaled * Time::timeScale;
  ++Time::frameCount;

  // 1. Scene loads asked for during the previous frame.
  SceneManager::ProcessPendingLoad();

  // 2. Fixed steps.
  s.accumulator += dt;
  s.lastFixedSteps = 0;
  const double step = Time::fixedDeltaTime;
  // A little slack so that float frame times summing to a step boundary still take the step.
  while (step > 0 && s.accumulator + 1e-7 >= step) {
    s.accumulator -= step;
    ++s.lastFixedSteps;
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    Lifecycle::RunFixedUpdate();
    RunStage(FrameStage::FixedStep);
    Time::fixedTime += step;
    Time::inFixedTimeStep = false;
  }
  if (s.accumulator < 0) s.accumulator = 0;

  Time::deltaTime = dt;
  Time::time += dt;

  // 3. Input.
  RunStage(FrameStage::Input);

  // 4. Start, Update, scheduled work, LateUpdate.
  Lifecycle::RunStartAndUpdate();
  RunStage(FrameStage::AfterUpdate);
  Lifecycle::RunLateUpdate();
  RunStage(FrameStage::AfterLateUpdate);

  // 5. Render.
  RunStage(FrameStage::Render);

  // 6. End of frame.
  RunStage(FrameStage::EndOfFrame);
  Object::FlushDestroyQueue();
  RunStage(FrameStage::Commit);
}

}  // namespace engine
