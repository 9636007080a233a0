#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/jobs/Coroutine.h"

namespace engine {

class Component;

// Runs coroutines and tweens from the frame loop. Its hooks are installed on first use (the first
// coroutine or tween), so nothing needs registering at start-up:
//   AfterUpdate order 0   coroutines waiting for a frame, for time or for a predicate
//   AfterUpdate order 10  tweens
//   EndOfFrame  order 0   coroutines waiting for the end of the frame
// Coroutines resume in the order they were started. A coroutine only ever resumes from one of
// these passes (or runs when started), and at most once per pass.
class Scheduler {
 public:
  static void EnsureInstalled();

  // Runs `routine` up to its first wait on behalf of `owner`. A routine whose owner is gone or
  // whose object is inactive when a pass reaches it is stopped instead of resumed. MonoBehaviour
  // is the usual front end; it also stops its routines when destroyed or deactivated.
  static CoroutineHandle StartCoroutine(Component* owner, Coroutine routine, std::string name = {});
  // Stopping destroys the routine's frames; a routine that stops itself while running ends at its
  // next wait.
  static void StopCoroutine(CoroutineHandle handle);
  // Those of `owner` started under `name`.
  static void StopCoroutines(const Component* owner, std::string_view name);
  static void StopAllCoroutines(const Component* owner);
  static bool IsRunning(CoroutineHandle handle);
  static std::size_t CoroutineCount(const Component* owner);

 private:
  static void ResumeFrameWaits();
  static void ResumeEndOfFrameWaits();
};

}  // namespace engine
