#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/EnumNames.h"
#include "engine/jobs/Ease.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Object;
class Transform;

// Restart plays every cycle from the start value; Yoyo plays every other cycle backwards.
enum class LoopType { Restart, Yoyo };
// Fast turns each Euler axis the short way round; FastBeyond360 turns by the literal difference,
// so (0, 0, 360) spins once.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

inline float TweenLerp(float a, float b, float e) { return a + (b - a) * e; }
inline int TweenLerp(int a, int b, float e) {
  // In double and clamped: Back and Elastic overshoot, and a far end would overflow an int.
  double v = std::round(a + (static_cast<double>(b) - a) * e);
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float e) {
  return {TweenLerp(a.x, b.x, e), TweenLerp(a.y, b.y, e)};
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float e) {
  return {TweenLerp(a.x, b.x, e), TweenLerp(a.y, b.y, e), TweenLerp(a.z, b.z, e)};
}
inline Color TweenLerp(Color a, Color b, float e) {
  return {TweenLerp(a.r, b.r, e), TweenLerp(a.g, b.g, e), TweenLerp(a.b, b.b, e), TweenLerp(a.a, b.a, e)};
}

// What a tween drives: it reads its start value when the tween starts (after the delay).
class TweenChannel {
 public:
  virtual ~TweenChannel() = default;
  virtual void Capture() = 0;
  virtual void Apply(float eased) = 0;
  // Exactly the start or the end value, so a finished tween lands on it bit for bit.
  virtual void ApplyEndpoint(bool atEnd) = 0;
};

template <class T>
class ValueChannel final : public TweenChannel {
 public:
  ValueChannel(std::function<T()> getter, std::function<void(T)> setter, T end)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
  void Capture() override { start_ = getter_(); }
  void Apply(float eased) override { setter_(TweenLerp(start_, end_, eased)); }
  void ApplyEndpoint(bool atEnd) override { setter_(atEnd ? end_ : start_); }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};

}  // namespace detail

// A running interpolation, and the handle to it. Tweens advance after Update by Time::deltaTime,
// in creation order; one created during that pass first moves in the next frame. A tween ends
// when it completes, is killed, or its target (or the transform it moves) or its link is
// destroyed; a dead target or link ends it silently, without callbacks. The handle is a plain id:
// using it after the tween ended does nothing. Default ease OutQuad, one cycle, no delay.
//
// The link is the component whose code created the tween (see OwnerScope): a tween that a panel
// manager starts on a panel dies with the manager as well as with the panel, so its callbacks may
// capture `this`. Its callbacks run as the link's code. Rebind on purpose:
//
//   Tween::Scale(panel, 1.1f, 0.2f).OnComplete([this] { ShowButtons(); });   // dies with this
//   Tween::Move(coin, target, 0.5f).SetLink(coin->gameObject());             // outlives this
//   Tween::DelayedCall(1.5f, [this] { NextLevel(); });                       // dies with this
class Tween {
 public:
  Tween() = default;

  // Value tweens. The getter and setter are only called while the tween runs; give the tween the
  // object they touch with SetTarget so it cannot outlive it.
  template <class T>
  requires detail::TweenValue<T>
  static Tween To(std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T endValue, float seconds) {
    if (!getter || !setter) return Rejected("Tween::To needs a getter and a setter");
    return Create(std::make_unique<detail::ValueChannel<T>>(std::move(getter), std::move(setter), endValue),
                  seconds, nullptr);
  }

  // Transform tweens; their target is the transform unless SetTarget says otherwise.
  static Tween Move(Transform* t, Vector3 to, float seconds);
  static Tween MoveX(Transform* t, float to, float seconds);
  static Tween MoveY(Transform* t, float to, float seconds);
  static Tween MoveZ(Transform* t, float to, float seconds);
  static Tween LocalMove(Transform* t, Vector3 to, float seconds);
  static Tween LocalMoveX(Transform* t, float to, float seconds);
  static Tween LocalMoveY(Transform* t, float to, float seconds);
  static Tween LocalMoveZ(Transform* t, float to, float seconds);
  // Scale is always the local scale (a world scale cannot be set).
  static Tween Scale(Transform* t, Vector3 to, float seconds);
  static Tween Scale(Transform* t, float uniform, float seconds);
  static Tween ScaleX(Transform* t, float to, float seconds);
  static Tween ScaleY(Transform* t, float to, float seconds);
  static Tween ScaleZ(Transform* t, float to, float seconds);
  static Tween Rotate(Transform* t, Vector3 eulerTo, float seconds, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, Vector3 eulerTo, float seconds, RotateMode mode = RotateMode::Fast);

  // Calls `callback` once after `seconds` of scaled time (from the next tween pass on), under the
  // same rules as a tween: linked to the running component, killed with Kill(), SetLink/SetTarget.
  static Tween DelayedCall(float seconds, std::function<void()> callback);

  // Every tween whose target is `target`; `complete` first puts each on its final value and
  // calls its OnComplete.
  static void Kill(const Object* target, bool complete = false);
  static void KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int ActiveCount();

  // `loops` counts cycles; -1 (any negative) repeats forever, 0 means 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease);
  // Only before the tween has started.
  Tween& SetDelay(float seconds);
  Tween& SetTarget(Object* target);
  // Replaces the link: the tween then dies with `link` instead of its creator; null for none.
  Tween& SetLink(Object* link);
  // After each step, including the last one.
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  void Kill(bool complete = false);

  bool active() const;
  Object* target() const;
  Object* link() const;
  explicit operator bool() const { return active(); }

 private:
  friend class Scheduler;
  explicit Tween(std::uint64_t id) : id_(id) {}
  static Tween Create(std::unique_ptr<detail::TweenChannel> channel, float seconds, Object* guard);
  static Tween Rejected(const char* why);
  static void UpdateAll();

  std::uint64_t id_ = 0;
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::LoopType, {"Restart", engine::LoopType::Restart},
                    {"Yoyo", engine::LoopType::Yoyo})
TETHERED_ENUM_NAMES(engine::RotateMode, {"Fast", engine::RotateMode::Fast},
                    {"FastBeyond360", engine::RotateMode::FastBeyond360})
