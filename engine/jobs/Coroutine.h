#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace engine {

// What a coroutine can wait for. Frame and time waits are checked after Update (never in the
// frame the wait began); WaitForEndOfFrame resumes before this frame's deferred destroys.
struct WaitForSeconds {
  float seconds = 0;  // scaled game time (Time::time)
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

namespace detail {

struct CoroutineTask;

enum class WaitKind { NextFrame, Seconds, Predicate, EndOfFrame };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  float seconds = 0;
  std::function<bool()> predicate;
  bool resumeWhen = true;  // the predicate value that ends the wait
};

// Implemented by the scheduler: the leaf coroutine of `task` suspends on `request`.
void ParkCoroutine(CoroutineTask* task, WaitRequest request, std::coroutine_handle<> leaf);
// Logs the exception being handled as the end of `task`.
void ReportCoroutineFailure(CoroutineTask* task);

struct WaitAwaiter {
  WaitRequest request;
  CoroutineTask* task;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> leaf) { ParkCoroutine(task, std::move(request), leaf); }
  void await_resume() const noexcept {}
};

}  // namespace detail

// A routine written as a C++20 coroutine: `Coroutine Blink() { co_await WaitForSeconds{1.5f}; }`.
// It does nothing until started with MonoBehaviour::StartCoroutine or awaited by another routine
// (`co_await Child();` runs the child to completion first, and rethrows what it threw).
// The object owns the routine's frame; dropping an unstarted routine frees it.
class [[nodiscard]] Coroutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() {
    if (handle_) handle_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Hands the frame over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Coroutine(Handle h) : handle_(h) {}
  struct NestedAwaiter;
  Handle handle_;
};

struct Coroutine::NestedAwaiter {
  Coroutine child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(Coroutine::Handle parent) noexcept;
  void await_resume();
};

struct Coroutine::promise_type {
  detail::CoroutineTask* task = nullptr;
  std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
  std::exception_ptr error;

  Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      if (auto next = h.promise().continuation) return next;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() {
    // A nested routine passes the failure up to its awaiter; the outermost one ends the task.
    if (continuation)
      error = std::current_exception();
    else
      detail::ReportCoroutineFailure(task);
  }

  // Only the engine's waits can be awaited: anything else would suspend with nobody to resume it.
  detail::WaitAwaiter await_transform(WaitForSeconds w) {
    detail::WaitRequest s;
    s.kind = detail::WaitKind::Seconds;
    s.seconds = w.seconds >= 0 ? w.seconds : 0.0f;  // negative and NaN mean "next frame"
    return {std::move(s), task};
  }
  detail::WaitAwaiter await_transform(NextFrame) { return {detail::WaitRequest{}, task}; }
  detail::WaitAwaiter await_transform(WaitForEndOfFrame) {
    detail::WaitRequest s;
    s.kind = detail::WaitKind::EndOfFrame;
    return {std::move(s), task};
  }
  detail::WaitAwaiter await_transform(WaitUntil w) { return Predicate(std::move(w.predicate), true); }
  detail::WaitAwaiter await_transform(WaitWhile w) { return Predicate(std::move(w.predicate), false); }
  NestedAwaiter await_transform(Coroutine&& child) { return NestedAwaiter{std::move(child)}; }
  // Whatever can park a routine on the scheduler itself (a Task) is awaited through that.
  template <class A>
  requires requires(const A& a, detail::CoroutineTask* t) { a.ForCoroutine(t); }
  auto await_transform(const A& a) { return a.ForCoroutine(task); }

 private:
  detail::WaitAwaiter Predicate(std::function<bool()> predicate, bool resumeWhen) {
    if (!predicate) throw std::invalid_argument("wait without a predicate");
    detail::WaitRequest s;
    s.kind = detail::WaitKind::Predicate;
    s.predicate = std::move(predicate);
    s.resumeWhen = resumeWhen;
    return {std::move(s), task};
  }
};

inline std::coroutine_handle<> Coroutine::NestedAwaiter::await_suspend(Coroutine::Handle parent) noexcept {
  auto& p = child.handle_.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  return child.handle_;
}

inline void Coroutine::NestedAwaiter::await_resume() {
  if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
}

// Names one started coroutine; stays valid (and reads as not running) after it ended.
struct CoroutineHandle {
  std::uint64_t id = 0;
  bool running() const;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace engine
