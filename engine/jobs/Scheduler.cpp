/*
 * Runs each started coroutine as a task that owns the coroutine's frames and records what it waits
 * for. StartCoroutine resumes a task at once; at a wait the routine calls ParkCoroutine, which
 * stores the wait and the handle to continue from. The two passes, hooked into the frame loop,
 * look through the parked tasks and resume those whose wait is over. Ended tasks are marked dead
 * and stay in the list until a pass finishes, because code run by a task may start or stop others
 * while the list is being walked.
 */
#include "engine/jobs/Scheduler.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/jobs/Tween.h"

namespace engine {
namespace detail {

struct CoroutineTask {
  std::uint64_t id = 0;
  Ref<Component> owner;
  // Stops match on this number, so they find an owner's routines without going through the
  // reference above.
  int ownerId = 0;
  std::string name;
  Coroutine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost routine, suspended on `wait`
  WaitRequest wait;
  double waitStart = 0;
  int waitFrame = 0;
  // Set by ParkCoroutine and cleared before each resume, so after a resume it tells whether the
  // routine stopped at a wait.
  bool parked = false;
  bool running = false;
  bool stopRequested = false;
  bool dead = false;
};

}  // namespace detail

namespace {

using detail::CoroutineTask;
using detail::WaitKind;

// Frame times are floats summed into a double; without a little slack a wait of exactly N frames
// could take N + 1 depending on how its length rounds.
constexpr double kTimeSlack = 1e-6;

struct SchedulerState {
  std::vector<std::unique_ptr<CoroutineTask>> tasks;  // start order
  // Tasks not yet destroyed, by id; a handle is looked up here, so one whose routine has ended
  // finds nothing.
  std::unordered_map<std::uint64_t, CoroutineTask*> live;
  std::uint64_t nextId = 0;
  int passDepth = 0;
  bool installed = false;
};

SchedulerState& S() {
  static SchedulerState* s = new SchedulerState();  // outlives static objects that may stop routines
  return *s;
}

std::string Describe(const CoroutineTask& t) {
  std::string what = t.name.empty() ? "Coroutine" : "Coroutine '" + t.name + "'";
  const Component* c = t.owner.get();
  if (!c) return what + " of a destroyed component";
  std::string where = c->gameObject() ? c->gameObject()->path() : c->name();
  return what + " on '" + where + "'";
}

void Destroy(CoroutineTask* t) {
  // Marked dead and unlisted before the frame is destroyed: destructors of the routine's locals
  // may call back into the scheduler, and must not find this task to destroy it again.
  t->dead = true;
  t->parked = false;
  t->leaf = {};
  S().live.erase(t->id);
  // Destroying the outermost frame destroys the nested routines it awaits.
  if (auto root = std::exchange(t->root, {})) root.destroy();
  t->wait = {};
}

void Stop(CoroutineTask* t) {
  if (t->dead) return;
  // A frame can't be destroyed while its code is executing. The request is noted and Resume
  // destroys the task once control comes back.
  if (t->running)
    t->stopRequested = true;
  else
    Destroy(t);
}

void Resume(CoroutineTask* t) {
  std::coroutine_handle<> leaf = std::exchange(t->leaf, {});
  t->parked = false;
  t->wait = {};
  t->running = true;
  {
    OwnerScope scope(t->owner.get());
    leaf.resume();
  }
  t->running = false;
  // A task survives only if it parked again. One that finished or failed is done, one that was
  // asked to stop goes now, and one suspended without parking would have nothing to resume it.
  if (t->root.done() || t->stopRequested || !t->parked) Destroy(t);
}

bool OwnerActive(const CoroutineTask& t) {
  const Component* c = t.owner.get();
  return c && c->gameObject() && c->gameObject()->activeInHierarchy();
}

// Only at the end of a pass: anywhere else someone may be walking the list by index.
void Compact() {
  SchedulerState& s = S();
  // Passes can nest, and an outer one still relies on its indexes.
  if (s.passDepth > 0) return;
  std::erase_if(s.tasks, [](const auto& t) { return t->dead; });
}

// Stops waiting tasks whose owner went away or went inactive; true when `t` may be resumed.
bool CheckOwner(CoroutineTask* t) {
  if (OwnerActive(*t)) return true;
  Stop(t);
  return false;
}

}  // namespace

void detail::ParkCoroutine(CoroutineTask* task, WaitRequest request, std::coroutine_handle<> leaf) {
  if (!task) return;
  task->wait = std::move(request);
  task->leaf = leaf;
  task->waitStart = Time::time;
  task->waitFrame = Time::frameCount;
  task->parked = true;
}

void detail::ReportCoroutineFailure(CoroutineTask* task) {
  std::string reason = "unknown exception";
  try {
    // Rethrows the exception being handled to learn its type, so this must be called while one is
    // being handled; otherwise the program terminates.
    throw;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  Debug::LogError((task ? Describe(*task) : std::string("Coroutine")) + " failed: " + reason);
}

bool CoroutineHandle::running() const { return Scheduler::IsRunning(*this); }

void Scheduler::EnsureInstalled() {
  SchedulerState& s = S();
  if (s.installed) return;
  s.installed = true;
  PlayerLoop::AddHook(FrameStage::AfterUpdate, 0, [] { ResumeFrameWaits(); });
  PlayerLoop::AddHook(FrameStage::AfterUpdate, 10, [] { Tween::UpdateAll(); });
  PlayerLoop::AddHook(FrameStage::EndOfFrame, 0, [] { ResumeEndOfFrameWaits(); });
}

CoroutineHandle Scheduler::StartCoroutine(Component* owner, Coroutine routine, std::string name) {
  EnsureInstalled();
  // On this and the other early returns the routine is still owned by the parameter, which frees
  // its frame.
  if (!routine) return {};
  std::string label = name.empty() ? "Coroutine" : "Coroutine '" + name + "'";
  if (!owner) {
    Debug::LogError(label + " couldn't be started without an owner");
    return {};
  }
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    // Deactivation is what stops routines; one started on an inactive object would never stop.
    std::string where = owner->gameObject() ? owner->gameObject()->path() : owner->name();
    Debug::LogError(label + " couldn't be started because the game object '" + where + "' is inactive");
    return {};
  }
  SchedulerState& s = S();
  auto task = std::make_unique<CoroutineTask>();
  CoroutineTask* t = task.get();
  // Ids start at 1, which leaves 0 to mean an empty handle.
  t->id = ++s.nextId;
  t->owner = owner;
  t->ownerId = owner->GetInstanceID();
  t->name = std::move(name);
  t->root = routine.Release();
  // Must be set before the first resume, since each wait takes the task from the promise; nested
  // routines copy it from their parent.
  t->root.promise().task = t;
  t->leaf = t->root;
  // Listed before it runs, so the routine can already be found and stopped during its first
  // stretch.
  s.tasks.push_back(std::move(task));
  s.live[t->id] = t;
  const CoroutineHandle handle{t->id};
  // A routine without waits is over when this returns; its handle is then non-zero but reads as
  // not running.
  Resume(t);
  return handle;
}

void Scheduler::StopCoroutine(CoroutineHandle handle) {
  auto& live = S().live;
  auto it = live.find(handle.id);
  if (it != live.end()) Stop(it->second);
}

void Scheduler::StopCoroutines(const Component* owner, std::string_view name) {
  if (!owner) return;
  const int id = owner->GetInstanceID();
  auto& tasks = S().tasks;
  // Stopping may run destructors that start routines, so walk by index.
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    CoroutineTask* t = tasks[i].get();
    if (!t->dead && t->ownerId == id && t->name == name) Stop(t);
  }
}

void Scheduler::StopAllCoroutines(const Component* owner) {
  if (!owner) return;
  const int id = owner->GetInstanceID();
  auto& tasks = S().tasks;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    CoroutineTask* t = tasks[i].get();
    if (!t->dead && t->ownerId == id) Stop(t);
  }
}

bool Scheduler::IsRunning(CoroutineHandle handle) {
  auto& live = S().live;
  auto it = live.find(handle.id);
  return it != live.end() && !it->second->stopRequested;
}

std::size_t Scheduler::CoroutineCount(const Component* owner) {
  if (!owner) return 0;
  const int id = owner->GetInstanceID();
  return static_cast<std::size_t>(std::count_if(S().tasks.begin(), S().tasks.end(), [id](const auto& t) {
    return !t->dead && !t->stopRequested && t->ownerId == id;
  }));
}

void Scheduler::ResumeFrameWaits() {
  SchedulerState& s = S();
  ++s.passDepth;
  // Routines started during the pass land past `n` and wait for the next one.
  const std::size_t n = s.tasks.size();
  // Tasks are held by pointer, so `t` stays valid even if a routine started here makes the vector
  // reallocate.
  for (std::size_t i = 0; i < n; ++i) {
    CoroutineTask* t = s.tasks[i].get();
    if (t->dead || t->running || !t->parked || t->wait.kind == WaitKind::EndOfFrame) continue;
    if (!CheckOwner(t)) continue;
    // A wait begun in frame 10 is first checked in frame 11, even one of zero seconds.
    if (t->waitFrame >= Time::frameCount) continue;
    bool ready = false;
    switch (t->wait.kind) {
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::Seconds:
        // A wait of 0.5 begun at 2.0 ends once the time reaches 2.499999.
        ready = Time::time + kTimeSlack >= t->waitStart + t->wait.seconds;
        break;
      case WaitKind::Predicate:
        try {
          // WaitUntil ends on true and WaitWhile on false.
          ready = t->wait.predicate() == t->wait.resumeWhen;
        } catch (...) {
          // The predicate runs in this pass, not inside the routine, so the routine's own try
          // blocks don't see the exception and the whole task ends.
          detail::ReportCoroutineFailure(t);
          Stop(t);
          continue;
        }
        // The predicate may have stopped this routine or deactivated its owner.
        if (t->dead || !t->parked || !CheckOwner(t)) continue;
        break;
      case WaitKind::EndOfFrame:
        break;
    }
    if (ready) Resume(t);
  }
  --s.passDepth;
  Compact();
}

void Scheduler::ResumeEndOfFrameWaits() {
  SchedulerState& s = S();
  ++s.passDepth;
  const std::size_t n = s.tasks.size();
  for (std::size_t i = 0; i < n; ++i) {
    CoroutineTask* t = s.tasks[i].get();
    // There is no frame check here, so a wait begun during Update ends in the same frame. A
    // routine that waits again when resumed here has had its turn and continues in the next pass.
    if (t->dead || t->running || !t->parked || t->wait.kind != WaitKind::EndOfFrame) continue;
    if (CheckOwner(t)) Resume(t);
  }
  --s.passDepth;
  Compact();
}

}  // namespace engine
