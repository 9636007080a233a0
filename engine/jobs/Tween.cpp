/*
 * Runs the tweens from one process-wide registry: a vector owns the states in creation order, and
 * a map finds them by id for the handles. Create adds a state, the setters adjust it through its
 * id, and UpdateAll steps it once per pass: delay, capture of the start value, eased write,
 * callbacks. A tween that completes, is killed, throws or loses an object it depends on is
 * retired: its id goes at once, its memory only at the end of a pass. Callbacks can therefore
 * create or kill tweens in mid-pass.
 */
#include "engine/jobs/Tween.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Scheduler.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// As for coroutine waits: a tween of exactly N frames must finish on frame N whatever the rounding.
constexpr double kTimeSlack = 1e-6;

struct TweenState {
  std::uint64_t id = 0;
  std::unique_ptr<detail::TweenChannel> channel;
  // Fixed at creation, unlike `target`: after SetTarget the tween still ends when the transform it
  // moves is destroyed.
  Ref<Object> guard;  // what the channel writes to
  Ref<Object> target;
  Ref<Object> link;  // whose code started it (or SetLink); its callbacks run as that object's code
  double duration = 0;
  // Counts down to zero before `elapsed` starts to grow.
  double delayLeft = 0;
  double elapsed = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  bool started = false;
  bool dead = false;
};

struct TweenWorld {
  std::vector<std::unique_ptr<TweenState>> tweens;  // creation order; dead ones go after a pass
  // Holds just the tweens not yet retired; the pointers stay valid when `tweens` grows, as each
  // state has its own allocation.
  std::unordered_map<std::uint64_t, TweenState*> live;
  std::uint64_t nextId = 0;
};

TweenWorld& W() {
  // Allocated once and not deleted, so handles still work while other statics are being destroyed.
  static TweenWorld* w = new TweenWorld();
  return *w;
}

TweenState* Find(std::uint64_t id) {
  auto& live = W().live;
  auto it = live.find(id);
  return it == live.end() ? nullptr : it->second;
}

// A reference that was never set does not count as gone, so a tween without a target or link is
// not ended for lack of one.
bool Gone(const Ref<Object>& r) { return r.wasAssigned() && !r; }

bool Orphaned(const TweenState& s) { return Gone(s.guard) || Gone(s.target) || Gone(s.link); }

// The state stays allocated until the end of the pass: its callbacks may be running.
void Retire(TweenState& s) {
  // The flag makes a running pass skip the state; erasing the id turns outstanding handles into
  // no-ops. Retiring twice is harmless, which Guarded relies on when Finish has already retired
  // the tween.
  s.dead = true;
  W().live.erase(s.id);
}

std::string Describe(const TweenState& s) {
  const Object* o = s.target ? s.target.get() : s.guard ? s.guard.get() : s.link.get();
  if (!o) return "Tween";
  std::string where = o->name();
  if (auto* go = dynamic_cast<const GameObject*>(o)) where = go->path();
  if (auto* c = dynamic_cast<const Component*>(o); c && c->gameObject()) where = c->gameObject()->path();
  return "Tween on '" + where + "'";
}

// A throwing setter or callback ends its tween, never the frame.
template <class Fn>
bool Guarded(TweenState& s, Fn&& fn) {
  std::string reason;
  try {
    // Makes the link the current owner while `fn` runs, for getters and setters as well as
    // callbacks.
    OwnerScope scope(s.link);
    fn();
    return true;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown exception";
  }
  Retire(s);
  Debug::LogError(Describe(s) + " stopped: " + reason);
  return false;
}

// False means the callback threw and the tween is already retired; a missing callback counts as
// success.
bool Call(TweenState& s, const std::function<void()>& callback) {
  if (!callback) return true;
  std::function<void()> copy = callback;  // the callback may replace itself
  return Guarded(s, copy);
}

// Which end the last cycle lands on: Yoyo with 2 loops goes out and back to the start, with 3 it
// stops at the end value. Endless tweens, which get here when killed with `complete`, use the end
// value.
bool EndsAtEnd(const TweenState& s) {
  return s.loops < 0 || s.loopType == LoopType::Restart || s.loops % 2 == 1;
}

bool StartUp(TweenState& s) {
  if (s.started) return true;
  // Set before the capture, so the start value is read at most once and SetDelay has no effect
  // from here on.
  s.started = true;
  return Guarded(s, [&] { s.channel->Capture(); });
}

void Finish(TweenState& s, bool complete) {
  if (s.dead) return;
  if (!complete || Orphaned(s)) {
    Retire(s);
    return;
  }
  // Retired before any setter or callback runs, so a Kill from inside them finds nothing and
  // cannot complete the tween twice.
  Retire(s);
  // A tween killed during its delay has no start value yet, and an even Yoyo needs one to land on.
  if (!StartUp(s)) return;
  if (!Guarded(s, [&] { s.channel->ApplyEndpoint(EndsAtEnd(s)); })) return;
  if (!Orphaned(s)) Call(s, s.onComplete);
}

void Step(TweenState& s, double dt) {
  if (s.delayLeft > 0) {
    s.delayLeft -= dt;
    if (s.delayLeft > kTimeSlack) return;
    // Time left over from the delay goes into the first step: with 0.01 s still to wait and a dt
    // of 0.03, the tween starts 0.02 s in. A remainder within the slack counts as zero.
    dt = s.delayLeft < 0 ? -s.delayLeft : 0.0;
    s.delayLeft = 0;
  }
  if (!StartUp(s)) return;
  s.elapsed += dt;

  // A zero length keeps this true, so such a tween ends on its first step whatever its loop count,
  // and nothing is divided by zero.
  bool finished = true;
  if (s.duration > 0) {
    // Full cycles played so far. With a length of 1, an elapsed 2.5 gives 2 cycles and p = 0.5;
    // three loops finish once elapsed reaches 3, less the slack.
    const double cycles = std::floor((s.elapsed + kTimeSlack) / s.duration);
    finished = s.loops > 0 && cycles >= s.loops;
    if (!finished) {
      // The slack can count a cycle slightly early, which makes the remainder a little negative;
      // the clamp brings it back to 0.
      double p = std::clamp((s.elapsed - cycles * s.duration) / s.duration, 0.0, 1.0);
      // Odd cycles run backwards: in the second cycle a p of 0.25 becomes 0.75, and easing is
      // applied after the flip.
      if (s.loopType == LoopType::Yoyo && std::fmod(cycles, 2.0) == 1.0) p = 1.0 - p;
      const float eased = EvaluateEase(s.ease, static_cast<float>(p));
      if (!Guarded(s, [&] { s.channel->Apply(eased); })) return;
    }
  }
  if (finished && !Guarded(s, [&] { s.channel->ApplyEndpoint(EndsAtEnd(s)); })) return;
  // A setter may have destroyed what the callbacks belong to.
  if (Orphaned(s)) {
    Retire(s);
    return;
  }
  // OnUpdate may have killed the tween, perhaps with `complete`; stopping here keeps OnComplete
  // from running after a plain kill or a second time.
  if (!Call(s, s.onUpdate) || s.dead) return;
  if (Orphaned(s)) {
    Retire(s);
    return;
  }
  if (finished) {
    // Retired first, so inside OnComplete the handle already reads as inactive.
    Retire(s);
    Call(s, s.onComplete);
  }
}

float Sanitized(float seconds) { return seconds > 0 ? seconds : 0.0f; }  // also turns NaN into 0

using Vec3Get = Vector3 (Transform::*)() const;
using Vec3Set = void (Transform::*)(Vector3);

// Captures a Ref, not the raw pointer, so once the transform is destroyed the getter yields a
// default vector and the setter does nothing.
std::unique_ptr<detail::TweenChannel> Vector3Channel(Ref<Transform> ref, Vec3Get get, Vec3Set set,
                                                     Vector3 to) {
  return std::make_unique<detail::ValueChannel<Vector3>>(
      [ref, get] {
        Transform* t = ref.get();
        return t ? (t->*get)() : Vector3{};
      },
      [ref, set](Vector3 v) {
        if (Transform* t = ref.get()) (t->*set)(v);
      },
      to);
}

std::unique_ptr<detail::TweenChannel> AxisChannel(Ref<Transform> ref, Vec3Get get, Vec3Set set, int axis,
                                                  float to) {
  return std::make_unique<detail::ValueChannel<float>>(
      [ref, get, axis] {
        Transform* t = ref.get();
        return t ? (t->*get)()[axis] : 0.0f;
      },
      [ref, get, set, axis](float v) {
        Transform* t = ref.get();
        if (!t) return;
        // Reads the whole vector again on each write and replaces one component, so MoveX and
        // MoveY can run on the same transform together: writing 5 to axis 0 of (1, 2, 3) gives (5,
        // 2, 3).
        Vector3 current = (t->*get)();
        current[axis] = v;
        (t->*set)(current);
      },
      to);
}

// Interpolates Euler angles rather than quaternions, because a quaternion cannot tell a full turn
// from none.
class RotateChannel final : public detail::TweenChannel {
 public:
  RotateChannel(Ref<Transform> ref, Vector3 end, bool world, RotateMode mode)
      : ref_(ref), end_(end), world_(world), mode_(mode) {}

  void Capture() override {
    Transform* t = ref_.get();
    if (!t) return;
    startRotation_ = world_ ? t->rotation() : t->localRotation();
    start_ = startRotation_.eulerAngles();
    // From 350 to 10 degrees, Fast turns by +20 and FastBeyond360 by -340.
    if (mode_ == RotateMode::Fast)
      change_ = {Mathf::DeltaAngle(start_.x, end_.x), Mathf::DeltaAngle(start_.y, end_.y),
                 Mathf::DeltaAngle(start_.z, end_.z)};
    else
      change_ = end_ - start_;
  }
  void Apply(float eased) override { Write(Quaternion::Euler(start_ + change_ * eased)); }
  // Going back to the start writes the captured quaternion itself, avoiding a round trip through
  // Euler angles.
  void ApplyEndpoint(bool atEnd) override { Write(atEnd ? Quaternion::Euler(end_) : startRotation_); }

 private:
  void Write(Quaternion q) {
    Transform* t = ref_.get();
    if (!t) return;
    if (world_)
      t->SetRotation(q);
    else
      t->SetLocalRotation(q);
  }

  Ref<Transform> ref_;
  Vector3 end_;
  bool world_;
  RotateMode mode_;
  Quaternion startRotation_;
  Vector3 start_;
  Vector3 change_;
};

// The empty handle has id 0, which no tween uses, so setters chained onto the result do nothing.
Tween NoTransform(const char* what) {
  Debug::LogWarning(std::string(what) + " called without a transform; nothing to tween");
  return {};
}

}  // namespace

Tween Tween::Create(std::unique_ptr<detail::TweenChannel> channel, float seconds, Object* guard) {
  Scheduler::EnsureInstalled();
  TweenWorld& w = W();
  auto s = std::make_unique<TweenState>();
  // Counts from 1, leaving 0 for empty handles; ids are not reused, so an old handle cannot reach
  // a newer tween.
  s->id = ++w.nextId;
  s->channel = std::move(channel);
  s->duration = Sanitized(seconds);
  s->guard = guard;
  s->target = guard;
  // The owner whose code is running now, so a tween created inside a callback takes on that
  // callback's link.
  s->link = OwnerScope::currentRef();
  w.live[s->id] = s.get();
  w.tweens.push_back(std::move(s));
  return Tween(w.nextId);
}

namespace {
// A delayed call drives nothing: it only waits out its length and completes.
class NoChannel final : public detail::TweenChannel {
 public:
  void Capture() override {}
  void Apply(float) override {}
  void ApplyEndpoint(bool) override {}
};
}  // namespace

Tween Tween::DelayedCall(float seconds, std::function<void()> callback) {
  if (!callback) return Rejected("Tween::DelayedCall needs a callback");
  // No guard or target: unless SetTarget adds one, the link is the one object whose destruction
  // cancels the call.
  Tween t = Create(std::make_unique<NoChannel>(), seconds, nullptr);
  return t.OnComplete(std::move(callback));
}

Tween Tween::Rejected(const char* why) {
  Debug::LogError(why);
  return {};
}

void Tween::UpdateAll() {
  TweenWorld& w = W();
  const double dt = Time::deltaTime;
  // Tweens created during the pass land past `n` and first move next frame.
  const std::size_t n = w.tweens.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Binds to the state, not the vector slot, so it stays valid when a callback creates tweens
    // and the vector reallocates.
    TweenState& s = *w.tweens[i];
    if (s.dead) continue;
    if (Orphaned(s))
      Retire(s);
    else
      Step(s, dt);
  }
  // Erasing is left until the loop is over, since it would shift the indices and free states whose
  // callbacks are still running.
  std::erase_if(w.tweens, [](const auto& s) { return s->dead; });
}

Tween Tween::Move(Transform* t, Vector3 to, float seconds) {
  if (!t) return NoTransform("Tween::Move");
  return Create(Vector3Channel(t, &Transform::position, &Transform::SetPosition, to), seconds, t);
}
Tween Tween::LocalMove(Transform* t, Vector3 to, float seconds) {
  if (!t) return NoTransform("Tween::LocalMove");
  return Create(Vector3Channel(t, &Transform::localPosition, &Transform::SetLocalPosition, to), seconds, t);
}
Tween Tween::Scale(Transform* t, Vector3 to, float seconds) {
  if (!t) return NoTransform("Tween::Scale");
  return Create(Vector3Channel(t, &Transform::localScale, &Transform::SetLocalScale, to), seconds, t);
}
Tween Tween::Scale(Transform* t, float uniform, float seconds) {
  return Scale(t, Vector3{uniform, uniform, uniform}, seconds);
}

// Defines one single-axis tween; `Name` also goes into the warning text, and `Axis` is the index
// into the vector that Get returns.
#define TETHERED_AXIS_TWEEN(Name, Get, Set, Axis)                                          \
  Tween Tween::Name(Transform* t, float to, float seconds) {                               \
    if (!t) return NoTransform("Tween::" #Name);                                           \
    return Create(AxisChannel(t, &Transform::Get, &Transform::Set, Axis, to), seconds, t); \
  }
TETHERED_AXIS_TWEEN(MoveX, position, SetPosition, 0)
TETHERED_AXIS_TWEEN(MoveY, position, SetPosition, 1)
TETHERED_AXIS_TWEEN(MoveZ, position, SetPosition, 2)
TETHERED_AXIS_TWEEN(LocalMoveX, localPosition, SetLocalPosition, 0)
TETHERED_AXIS_TWEEN(LocalMoveY, localPosition, SetLocalPosition, 1)
TETHERED_AXIS_TWEEN(LocalMoveZ, localPosition, SetLocalPosition, 2)
TETHERED_AXIS_TWEEN(ScaleX, localScale, SetLocalScale, 0)
TETHERED_AXIS_TWEEN(ScaleY, localScale, SetLocalScale, 1)
TETHERED_AXIS_TWEEN(ScaleZ, localScale, SetLocalScale, 2)
#undef TETHERED_AXIS_TWEEN

Tween Tween::Rotate(Transform* t, Vector3 eulerTo, float seconds, RotateMode mode) {
  if (!t) return NoTransform("Tween::Rotate");
  return Create(std::make_unique<RotateChannel>(t, eulerTo, true, mode), seconds, t);
}
Tween Tween::LocalRotate(Transform* t, Vector3 eulerTo, float seconds, RotateMode mode) {
  if (!t) return NoTransform("Tween::LocalRotate");
  return Create(std::make_unique<RotateChannel>(t, eulerTo, false, mode), seconds, t);
}

void Tween::Kill(const Object* target, bool complete) {
  // A null would otherwise match tweens that have no target, such as delayed calls.
  if (!target) return;
  auto& tweens = W().tweens;
  // OnComplete may create tweens; walk by index over those that existed.
  const std::size_t n = tweens.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenState& s = *tweens[i];
    if (!s.dead && s.target.get() == target) Finish(s, complete);
  }
}

void Tween::KillAll(bool complete) {
  auto& tweens = W().tweens;
  const std::size_t n = tweens.size();
  // Finish skips dead states, and the fixed count spares tweens created by the OnComplete
  // callbacks.
  for (std::size_t i = 0; i < n; ++i) Finish(*tweens[i], complete);
}

bool Tween::IsTweening(const Object* target) {
  if (!target) return false;
  // Skips tweens whose objects are gone but which no pass has retired yet; ActiveCount still
  // includes those.
  for (auto& [id, s] : W().live)
    if (s->target.get() == target && !Orphaned(*s)) return true;
  return false;
}

int Tween::ActiveCount() { return static_cast<int>(W().live.size()); }

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenState* s = Find(id_)) {
    // Zero must not be stored: Step finishes a tween of non-zero length only when `loops` is
    // positive, so 0 would run forever.
    s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenState* s = Find(id_)) s->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  TweenState* s = Find(id_);
  // Replaces whatever is left of the current delay rather than adding to it.
  if (s && !s->started) s->delayLeft = Sanitized(seconds);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (TweenState* s = Find(id_)) s->target = target;
  return *this;
}

Tween& Tween::SetLink(Object* link) {
  if (TweenState* s = Find(id_)) s->link = link;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenState* s = Find(id_)) s->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenState* s = Find(id_)) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenState* s = Find(id_)) Finish(*s, complete);
}

bool Tween::active() const {
  TweenState* s = Find(id_);
  // Turns false as soon as the target, guard or link is destroyed, without waiting for the next
  // pass.
  return s && !Orphaned(*s);
}

Object* Tween::target() const {
  TweenState* s = Find(id_);
  return s ? s->target.get() : nullptr;
}

Object* Tween::link() const {
  TweenState* s = Find(id_);
  return s ? s->link.get() : nullptr;
}

}  // namespace engine
