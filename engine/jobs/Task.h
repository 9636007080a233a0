#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/jobs/Coroutine.h"

namespace engine {

// The error a failed task carries, thrown where its value is asked for.
class TaskError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Task;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  bool done = false;
  std::optional<TaskValue<T>> value;
  std::string error;
  std::vector<std::function<void()>> continuations;

  void Finish() {
    done = true;
    // Continuations may add others to this state or finish further tasks; each runs once.
    auto run = std::move(continuations);
    continuations.clear();
    for (auto& fn : run) fn();
  }
};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  void return_value(T v) {
    state->value.emplace(std::move(v));
    state->Finish();
  }
};
template <>
struct TaskPromiseBase<void> {
  std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
  void return_void() {
    state->value.emplace();
    state->Finish();
  }
};

}  // namespace detail

// A value of type T (or nothing, for Task<void>) that arrives now or in a later frame, or an error
// in its place. Copies share one result. Three ways to make one:
//   - TaskSource<T>: completed by whoever produces the value (a web request, a scene load);
//   - Task<T>::FromResult / FromError: already complete;
//   - a function returning Task<T> written as a coroutine, which runs at once up to its first
//     `co_await` of an unfinished task and resumes when that task completes:
//         Task<int> Size(std::string url) { auto r = co_await Get(url); co_return r->size(); }
//     A failed awaited task throws TaskError there; anything that escapes the body fails the task.
// Engine coroutines (`Coroutine`, started on a MonoBehaviour) `co_await` a task too: they resume
// on the frame after it completes, through the scheduler, so a routine stopped meanwhile is simply
// not resumed.
template <class T>
class Task {
 public:
  using State = detail::TaskState<T>;
  using Value = detail::TaskValue<T>;

  Task() : state_(std::make_shared<State>()) {}
  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  static Task FromError(std::string error) {
    Task t;
    t.state_->error = error.empty() ? std::string("failed") : std::move(error);
    t.state_->Finish();
    return t;
  }
  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    Task t;
    t.state_->value.emplace(std::move(value));
    t.state_->Finish();
    return t;
  }
  static Task Completed() requires std::is_void_v<T> {
    Task t;
    t.state_->value.emplace();
    t.state_->Finish();
    return t;
  }

  bool IsCompleted() const { return state_->done; }
  bool IsFaulted() const { return state_->done && !state_->value; }
  bool IsSucceeded() const { return state_->done && state_->value.has_value(); }
  // Empty unless the task failed.
  const std::string& Error() const { return state_->error; }
  // The value; TaskError with the task's error if it failed, or if it has not completed.
  const Value& Result() const {
    if (!state_->done) throw TaskError("the task has not completed");
    if (!state_->value) throw TaskError(state_->error);
    return *state_->value;
  }

  // Calls `fn(task)` when the task completes, at once if it has.
  void OnCompleted(std::function<void(const Task&)> fn) const {
    if (!fn) return;
    if (state_->done) {
      fn(*this);
      return;
    }
    state_->continuations.push_back([s = state_, fn = std::move(fn)] { fn(Task(s)); });
  }

  const std::shared_ptr<State>& state() const { return state_; }

  // --- awaiting ---

  // Inside another Task coroutine: resumes right when this task completes.
  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) {
      state->continuations.push_back([h]() mutable { h.resume(); });
    }
    Value await_resume() const {
      if (!state->value) throw TaskError(state->error);
      return *state->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

  // Inside an engine Coroutine: parks on the scheduler until the task has completed.
  struct CoroutineAwaiter {
    detail::WaitAwaiter wait;
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> leaf) { wait.await_suspend(leaf); }
    Value await_resume() const {
      if (!state->value) throw TaskError(state->error);
      return *state->value;
    }
  };
  CoroutineAwaiter ForCoroutine(detail::CoroutineTask* task) const {
    detail::WaitRequest request;
    request.kind = detail::WaitKind::Predicate;
    request.predicate = [s = state_] { return s->done; };
    return CoroutineAwaiter{detail::WaitAwaiter{std::move(request), task}, state_};
  }

  struct promise_type : detail::TaskPromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
      try {
        throw;
      } catch (const std::exception& e) {
        this->state->error = e.what();
      } catch (...) {
        this->state->error = "unknown error";
      }
      if (this->state->error.empty()) this->state->error = "failed";
      this->state->Finish();
    }
  };

 private:
  std::shared_ptr<State> state_;
};

// The producing side of a task. Completing twice keeps the first result.
template <class T>
class TaskSource {
 public:
  Task<T> task() const { return task_; }
  bool IsCompleted() const { return task_.IsCompleted(); }

  template <class U = T>
  requires(!std::is_void_v<U>) void SetResult(U value) {
    if (task_.IsCompleted()) return;
    task_.state()->value.emplace(std::move(value));
    task_.state()->Finish();
  }
  void SetResult() requires std::is_void_v<T> {
    if (task_.IsCompleted()) return;
    task_.state()->value.emplace();
    task_.state()->Finish();
  }
  void SetError(std::string error) {
    if (task_.IsCompleted()) return;
    task_.state()->error = error.empty() ? std::string("failed") : std::move(error);
    task_.state()->Finish();
  }

 private:
  Task<T> task_;
};

}  // namespace engine
