/*
 * Steps tweens through the player loop at 60 frames a second and checks the exact frames on which
 * they start, update and complete. Most tests start a tween, run a counted number of frames, then
 * compare the values and counters that its callbacks wrote. The later tests end tweens early, by a
 * kill, by the death of a target or link, or by a throwing callback, and run on past the natural
 * end to show that nothing fires late. A tween does nothing until RunFrames is called, so a test
 * can finish setting it up first.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/OwnerScope.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/jobs/Tween.h"
#include "tests/engine/jobs/JobsFixture.h"

using namespace engine;

namespace {

// For values read in mid-flight; plain variables that have landed on their end value are compared
// exactly.
constexpr float kTol = 1e-5f;

// Holds the variable that FloatTween animates and the record its callbacks keep. The tweens
// capture the fixture, so all float tweens of one test share this state.
class TweenTest : public JobsTest {
 protected:
  float value = 0;
  // A 0 -> 1 float tween over `seconds` that records its value per frame.
  Tween FloatTween(float seconds, float end = 1.0f) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, seconds)
        .OnUpdate([this] {
          byFrame[Time::frameCount] = value;
          ++updates;
        })
        .OnComplete([this] {
          ++completes;
          completedAt = Time::frameCount;
        });
  }
  // Keyed by Time::frameCount, so a frame without a step has no entry; the first key is the frame
  // of the first step.
  std::map<int, float> byFrame;
  int updates = 0;
  int completes = 0;
  int completedAt = -1;
};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  // Pins the formula first, so that the frame samples below can use it to tell which ease a tween
  // gets when none is set.
  for (float p : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, p), p * (2 - p));
  FloatTween(1.0f);
  RunFrames(60);
  for (int frame : {15, 30, 45}) {
    // At frame 15, p is 0.25 and the expected value is 0.25 * 1.75 = 0.4375, where a linear tween
    // would give 0.25.
    float p = frame / 60.0f;
    EXPECT_NEAR(byFrame[frame], p * (2 - p), kTol) << "frame " << frame;
  }
  EXPECT_EQ(value, 1.0f);  // lands exactly on the end value
  EXPECT_EQ(completedAt, 60);
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, LengthOfWholeFramesEndsOnTheLastOne) {
  // 241 frames of float 1/60 sum to a hair less than the float 241/60.
  FloatTween(241 / 60.0f);
  // The four spare frames let a late finish show up as frame 242 instead of as no completion at
  // all.
  RunFrames(245);
  EXPECT_EQ(completedAt, 241);
}

// --- loops ---

struct LoopCase {
  const char* name;
  // Number of cycles: 0 runs one cycle, as 1 would, and -1 repeats without end.
  int loops;
  LoopType type;
  std::map<int, float> expected;  // frame -> value (duration 0.5 s, linear 0 -> 1)
  int completesAt;                // -1: never
  // Compared exactly after the last cycle; not read for endless cases.
  float finalValue;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages,
// not the raw bytes of the struct.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, CyclesAsAsked) {
  const LoopCase& c = GetParam();
  FloatTween(0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
  // Ten frames past the end would expose extra updates or a second completion. Endless cases run
  // 700 frames, which covers their latest sample at frame 640.
  const int frames = c.completesAt > 0 ? c.completesAt + 10 : 700;
  RunFrames(frames);
  // at() throws for a frame that had no step, where operator[] would quietly supply 0.
  for (auto& [frame, v] : c.expected) EXPECT_NEAR(byFrame.at(frame), v, 1e-4f) << "frame " << frame;
  if (c.completesAt > 0) {
    EXPECT_EQ(completedAt, c.completesAt);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, c.completesAt);
    EXPECT_EQ(value, c.finalValue);
  } else {
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(updates, frames);
    EXPECT_EQ(Tween::ActiveCount(), 1);
  }
}

// A cycle of 0.5 s is 30 frames. Frame 31 is one frame into the second cycle: 1/30 for Restart,
// 29/30 for Yoyo, which is on its way back. Frame 640 is 21 full cycles plus 10 frames, so Restart
// gives 10/30 = 1/3; the 22nd cycle runs backwards, so Yoyo gives 1 - 1/3 = 2/3. An even number of
// Yoyo cycles ends on the start value, an odd number on the end value.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenLoops,
    ::testing::Values(
        LoopCase{"RestartTwice",
                 2,
                 LoopType::Restart,
                 {{15, 0.5f}, {29, 29 / 30.0f}, {31, 1 / 30.0f}, {45, 0.5f}},
                 60,
                 1.0f},
        LoopCase{"YoyoTwice",
                 2,
                 LoopType::Yoyo,
                 {{15, 0.5f}, {29, 29 / 30.0f}, {31, 29 / 30.0f}, {45, 0.5f}},
                 60,
                 0.0f},
        LoopCase{"YoyoThrice", 3, LoopType::Yoyo, {{45, 0.5f}, {75, 0.5f}, {80, 2 / 3.0f}}, 90, 1.0f},
        LoopCase{"ZeroMeansOnce", 0, LoopType::Yoyo, {{15, 0.5f}}, 30, 1.0f},
        LoopCase{"RestartEndless", -1, LoopType::Restart, {{15, 0.5f}, {640, 1 / 3.0f}}, -1, 0},
        LoopCase{"YoyoEndless", -1, LoopType::Yoyo, {{45, 0.5f}, {640, 2 / 3.0f}}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, ZeroOrBadDurationCompletesOnFirstStep) {
  // NaN is here because every ordered comparison with it is false, so a test for zero or less
  // would let it through.
  for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    value = 0;
    updates = completes = 0;
    // Endless looping is asked for on purpose: a cycle without length must still land on 4 and
    // complete once, not repeat or swing back to 0.
    FloatTween(seconds, 4.0f).SetLoops(-1, LoopType::Yoyo);
    RunFrames(3);
    EXPECT_EQ(value, 4.0f) << seconds;
    EXPECT_EQ(updates, 1) << seconds;
    EXPECT_EQ(completes, 1) << seconds;
  }
}

TEST_F(TweenTest, DelayDefersStartAndStartValue) {
  FloatTween(1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  RunFrames(10);
  value = 5.0f;  // read when the tween starts, not when it was made
  // This makes 29 frames, one short of the 30 that the delay lasts, so no update may have happened
  // yet.
  RunFrames(19);
  EXPECT_EQ(updates, 0);
  RunFrames(31);
  EXPECT_EQ(byFrame.begin()->first, 30);
  // Frame 60 is 30 frames into a 60-frame tween from 5 to 1: 5 + (1 - 5) * 0.5 = 3. Had the start
  // been read at creation, the value would be 0.5.
  EXPECT_NEAR(byFrame[60], 3.0f, 1e-4f);
  RunFrames(30);
  // The delay adds to the duration: 30 + 60 frames.
  EXPECT_EQ(completedAt, 90);
  EXPECT_EQ(value, 1.0f);
}

// --- value types ---

TEST_F(TweenTest, ValueTypesInterpolateAndLand) {
  int i = 0;
  Vector2 v2{0, 0};
  Color color = Color::black();
  int big = 0;
  std::vector<int> bigSeen;
  // The locals are captured by reference; each of these tweens ends within the 60 frames run
  // below, while they are still in scope.
  Tween::To([&] { return i; }, [&](int v) { i = v; }, 10, 1.0f).SetEase(Ease::Linear);
  Tween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -8}, 1.0f).SetEase(Ease::Linear);
  Tween::To([&] { return color; }, [&](Color c) { color = c; }, Color{1, 0.5f, 0, 0}, 1.0f)
      .SetEase(Ease::Linear);
  // Overshooting towards the edge of int must clamp, not overflow.
  Tween::To([&] { return big; }, [&](int v) { big = v; }, INT_MAX, 1.0f).SetEase(Ease::OutBack).OnUpdate([&] {
    bigSeen.push_back(big);
  });
  RunFrames(30);
  EXPECT_EQ(i, 5);
  EXPECT_NEAR(v2.x, 2, kTol);
  EXPECT_NEAR(v2.y, -4, kTol);
  EXPECT_NEAR(color.g, 0.25f, kTol);
  EXPECT_NEAR(color.a, 0.5f, kTol);
  RunFrames(30);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(v2, (Vector2{4, -8}));
  EXPECT_EQ(color, (Color{1, 0.5f, 0, 0}));
  EXPECT_EQ(big, INT_MAX);
  // Landing accounts for a single INT_MAX, so a higher count can come only from frames where the
  // ease had gone beyond 1.
  EXPECT_GT(std::count(bigSeen.begin(), bigSeen.end(), INT_MAX), 1);  // clamped while overshooting
}

// --- transforms ---

struct TransformCase {
  const char* name;
  // Called inside the test body, once the mover exists; the test then sets the linear ease itself.
  std::function<Tween(Transform*)> make;  // 0.5 s, linear
  // Picks the property and the space, world or local, in which mid and end are given.
  std::function<Vector3(Transform*)> read;
  // Expected after 15 of the 30 frames.
  Vector3 mid;
  Vector3 end;
};
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class TransformTweens : public TweenTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTweens, MoveTheTransform) {
  const TransformCase& c = GetParam();
  GameObject* parent = GameObject::Create("parent");
  // The parent is both shifted and turned, so world and local coordinates differ and a tween that
  // mixed the two would miss its expected values.
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  GameObject* go = GameObject::Create("mover", parent->transform());
  Transform* t = go->transform();
  t->SetLocalPosition({1, 2, 3});
  Tween tween = c.make(t).SetEase(Ease::Linear);
  // The default target is the Transform, not its GameObject; killing by target depends on the
  // difference.
  EXPECT_EQ(tween.target(), t);
  RunFrames(15);
  Vector3 mid = c.read(t);
  RunFrames(15);
  Vector3 end = c.read(t);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(mid[k], c.mid[k], 1e-3f) << "mid axis " << k;
    EXPECT_NEAR(end[k], c.end[k], 1e-3f) << "end axis " << k;
  }
  EXPECT_FALSE(tween.active());
}

Vector3 World(Transform* t) { return t->position(); }
Vector3 Local(Transform* t) { return t->localPosition(); }
Vector3 ScaleOf(Transform* t) { return t->localScale(); }
Vector3 LocalEuler(Transform* t) { return t->localEulerAngles(); }

// The mover sits under a parent at (10, 0, 0) turned 90 degrees about Y, at local (1, 2, 3),
// which is world (13, 2, -1).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTweens,
    ::testing::Values(
        TransformCase{"Move",
                      [](Transform* t) {
                        // The end is a world position, so halfway from (13, 2, -1) to (15, 4, 1)
                        // is (14, 3, 0).
                        return Tween::Move(t, {15, 4, 1}, 0.5f);
                      },
                      World,
                      {14, 3, 0},
                      {15, 4, 1}},
        TransformCase{
            "MoveX", [](Transform* t) { return Tween::MoveX(t, 11, 0.5f); }, World, {12, 2, -1}, {11, 2, -1}},
        TransformCase{
            "MoveZ", [](Transform* t) { return Tween::MoveZ(t, 3, 0.5f); }, World, {13, 2, 1}, {13, 2, 3}},
        TransformCase{"LocalMove",
                      [](Transform* t) {
                        // The same kind of move in the parent's space: halfway from (1, 2, 3) to
                        // (3, 0, 3) is (2, 1, 3).
                        return Tween::LocalMove(t, {3, 0, 3}, 0.5f);
                      },
                      Local,
                      {2, 1, 3},
                      {3, 0, 3}},
        TransformCase{"LocalMoveY",
                      [](Transform* t) { return Tween::LocalMoveY(t, 6, 0.5f); },
                      Local,
                      {1, 4, 3},
                      {1, 6, 3}},
        TransformCase{"ScaleUniform",
                      [](Transform* t) { return Tween::Scale(t, 3.0f, 0.5f); },
                      ScaleOf,
                      {2, 2, 2},
                      {3, 3, 3}},
        TransformCase{"ScaleY",
                      [](Transform* t) { return Tween::ScaleY(t, 0.0f, 0.5f); },
                      ScaleOf,
                      {1, 0.5f, 1},
                      {1, 0, 1}},
        TransformCase{"LocalRotate",
                      [](Transform* t) {
                        return Tween::LocalRotate(t, {0, 0, 90}, 0.5f);
                      },
                      LocalEuler,
                      {0, 0, 45},
                      {0, 0, 90}},
        TransformCase{"LocalRotateShortWay",
                      [](Transform* t) {
                        // From 0 to 350 the default mode turns back by 10 degrees, so the midpoint
                        // is -5, read as 355, and not 175.
                        return Tween::LocalRotate(t, {0, 0, 350}, 0.5f);
                      },
                      LocalEuler,
                      {0, 0, 355},
                      {0, 0, 350}},
        TransformCase{"LocalRotateBeyond360",
                      [](Transform* t) {
                        // FastBeyond360 keeps the full 450 degrees: the midpoint is 225, and the
                        // end reads as 450 - 360 = 90.
                        return Tween::LocalRotate(t, {0, 0, 450}, 0.5f, RotateMode::FastBeyond360);
                      },
                      LocalEuler,
                      {0, 0, 225},
                      {0, 0, 90}},
        TransformCase{"RotateWorld",
                      [](Transform* t) {
                        // World rotation zero under a parent turned 90 degrees about Y is a local
                        // Y of -90, read as 270. The mover starts at local 0, so halfway is -45,
                        // read as 315.
                        return Tween::Rotate(t, {0, 0, 0}, 0.5f);
                      },
                      LocalEuler,
                      {0, 315, 0},
                      {0, 270, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- killing ---

class TweenKill : public TweenTest, public ::testing::WithParamInterface<bool> {};

// Runs once with plain kills and once with completing ones. A completing kill puts the tween on
// its end value and calls OnComplete; a plain kill leaves the value where it was and calls
// nothing.
TEST_P(TweenKill, ByTargetThenAll) {
  const bool complete = GetParam();
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  int aCompletes = 0, bCompletes = 0;
  Tween::Move(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++aCompletes; });
  Tween::Move(b, {10, 0, 0}, 1.0f).OnComplete([&] { ++bCompletes; });
  // Targets the GameObject while the move targets its Transform, so this tween must outlive the
  // kill by target below.
  FloatTween(1.0f).SetTarget(a->gameObject());
  EXPECT_TRUE(Tween::IsTweening(a));
  RunFrames(30);

  Tween::Kill(a, complete);  // the move only: the float tween's target is a's object
  EXPECT_FALSE(Tween::IsTweening(a));
  EXPECT_EQ(aCompletes, complete ? 1 : 0);
  const float aX = a->position().x;
  // Halfway through, the default ease has brought the move to 0.75 * 10 = 7.5, so x equals 10 only
  // if the kill completed it.
  EXPECT_EQ(aX == 10.0f, complete);
  RunFrames(5);
  EXPECT_EQ(a->position().x, aX);
  // The float tween has stepped through 30 + 5 frames, untouched by the kill of a's move.
  EXPECT_EQ(updates, 35);

  Tween::KillAll(complete);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_EQ(completes, complete ? 1 : 0);
  EXPECT_EQ(bCompletes, complete ? 1 : 0);
  EXPECT_EQ(value == 1.0f, complete);
  const float bX = b->position().x;
  // Together with the 35 frames already run this goes past the full second, when a tween still
  // alive would have moved b or completed.
  RunFrames(40);
  EXPECT_EQ(b->position().x, bX);
  // Still 35 in both modes: completing through a kill calls OnComplete but not OnUpdate.
  EXPECT_EQ(updates, 35);
  EXPECT_EQ(aCompletes + bCompletes + completes, complete ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, TweenKill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Complete" : "Abort"; });

struct DeathCase {
  const char* name;
  bool transformTween;  // else a value tween targeted at the object
  bool retarget;        // a transform tween whose target is another object
  bool immediate;       // DestroyImmediate rather than Destroy
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class TweenTargetDeath : public TweenTest, public ::testing::WithParamInterface<DeathCase> {};

// A tween whose object dies must end without completing and without logging an error, whether the
// object is the thing it moves or only its target.
TEST_P(TweenTargetDeath, EndsSilently) {
  const DeathCase& c = GetParam();
  GameObject* go = GameObject::Create("doomed");
  GameObject* other = GameObject::Create("other");
  Tween tween;
  if (c.transformTween) {
    tween = Tween::Move(go->transform(), {10, 0, 0}, 1.0f).OnUpdate([this] { ++updates; }).OnComplete([this] {
      ++completes;
    });
    // The new target stays alive, yet the tween still writes to the doomed Transform, so it must
    // end with that one too.
    if (c.retarget) tween.SetTarget(other);
  } else {
    tween = FloatTween(1.0f).SetTarget(go);
  }
  RunFrames(10);
  if (c.immediate)
    Object::DestroyImmediate(go);
  else
    Object::Destroy(go);
  // Both are taken right after the destroy call, so later steps can be told from those of the
  // first ten frames.
  const float frozen = value;
  const int seen = updates;
  // With the ten frames before, this passes the 60 at which the tween would have completed.
  RunFrames(70);
  EXPECT_LE(updates, seen + 1);  // a deferred destroy still lets this frame's step run
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(tween.active());
  EXPECT_EQ(Tween::ActiveCount(), 0);
  // After a deferred destroy a last step may still change the value, so only the immediate case
  // can require it to stay frozen.
  if (!c.transformTween && c.immediate) {
    EXPECT_EQ(value, frozen);
  }
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenTargetDeath,
                         ::testing::Values(DeathCase{"TransformImmediate", true, false, true},
                                           DeathCase{"TransformDeferred", true, false, false},
                                           DeathCase{"TransformRetargeted", true, true, true},
                                           DeathCase{"ValueTarget", false, false, true},
                                           DeathCase{"ValueTargetDeferred", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handle may outlive its tween: setters on it still chain but do nothing, and target() gives
// null.
TEST_F(TweenTest, HandleIsSafeAfterTheTweenEnds) {
  Tween done = FloatTween(0.1f);
  Tween killed = FloatTween(5.0f);
  killed.Kill();
  RunFrames(20);
  // Only the first tween completed, after 6 frames; the killed one shares the counter but adds
  // nothing.
  ASSERT_EQ(completes, 1);
  float other = 0;
  // Made after both others have ended, so it is the tween that a call through a stale handle could
  // wrongly reach.
  Tween fresh =
      Tween::To([&] { return other; }, [&](float v) { other = v; }, 10.0f, 10.0f).SetEase(Ease::Linear);
  for (Tween* h : {&done, &killed}) {
    EXPECT_FALSE(h->active());
    EXPECT_EQ(h->target(), nullptr);
    h->SetLoops(-1).SetEase(Ease::InBack).SetDelay(3).SetTarget(nullptr).OnUpdate(nullptr).OnComplete([] {
      FAIL() << "stale handle reached a tween";
    });
    h->Kill(true);
  }
  // A default-constructed handle, which has had no tween at all, must accept the same calls.
  Tween empty;
  empty.SetLoops(2).Kill(true);
  EXPECT_FALSE(empty.active());
  EXPECT_EQ(completes, 1);
  RunFrames(6);
  EXPECT_TRUE(fresh.active());
  // Six of 600 frames on a linear way to 10 give 0.1; a stray delay, ease or kill from the stale
  // handles would change that.
  EXPECT_NEAR(other, 0.1f, kTol);  // the stale calls left the new tween alone
}

TEST_F(TweenTest, KillFromItsOwnCallbacks) {
  // The callbacks capture these handles by reference. That works because no callback runs before
  // RunFrames, by which time both have been assigned.
  Tween t1, t2;
  int c1 = 0, c2 = 0, u1 = 0;
  float a = 0, b = 0;
  t1 = Tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)
           .OnUpdate([&] {
             // Killed from inside its third step: the count stays at 3 and OnComplete is not
             // called.
             if (++u1 == 3) t1.Kill();
           })
           .OnComplete([&] { ++c1; });
  // A completing kill from inside the first step must land on the end value and call OnComplete
  // once, not again when the interrupted step returns.
  t2 = Tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f)
           .OnUpdate([&] { t2.Kill(true); })
           .OnComplete([&] { ++c2; });
  RunFrames(10);
  EXPECT_EQ(u1, 3);
  EXPECT_EQ(c1, 0);
  EXPECT_EQ(c2, 1);
  EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenTest, TweenMadeOnCompleteStartsNextFrame) {
  int firstStepOfSecond = -1;
  FloatTween(0.5f).OnComplete([&] {
    Tween::To([this] { return value; }, [this](float v) { value = v; }, 0.0f, 0.5f).OnUpdate([&] {
      if (firstStepOfSecond < 0) firstStepOfSecond = Time::frameCount;
    });
  });
  RunFrames(40);
  // The first tween ends on frame 30. A tween made during that frame's pass waits for the next
  // one, so it first steps on 31.
  EXPECT_EQ(firstStepOfSecond, 31);
}

// An exception from a callback is caught and logged, and ends the tween it came from; the float
// tween beside it runs its full 60 frames.
TEST_F(TweenTest, ThrowingCallbackEndsOnlyItsTween) {
  GameObject* go = GameObject::Create("thrower");
  Tween bad = Tween::Move(go->transform(), {1, 0, 0}, 1.0f).OnUpdate([] {
    if (Time::frameCount == 3) throw std::runtime_error("broken callback");
  });
  FloatTween(1.0f);
  RunFrames(60);
  EXPECT_FALSE(bad.active());
  EXPECT_EQ(completes, 1);
  // An ASSERT, because the next lines index errors[0].
  ASSERT_EQ(errors.size(), 1u);
  // The message has to name the object as well as the exception, so that the log leads to the
  // culprit.
  EXPECT_NE(errors[0].find("thrower"), std::string::npos);
  EXPECT_NE(errors[0].find("broken callback"), std::string::npos);
}

// --- tweens die with the component that started them ---

// A manager that, on its first Update, scales a panel it does not own and notes the completion
// in itself: the shape of every panel-animating manager in the game.
class PanelManager : public Host {
 public:
  Transform* panel = nullptr;
  // Points to a counter in the test, which can still be read once the manager and its own finished
  // count are gone.
  int* completions = nullptr;
  int finished = 0;
  void Update() override {
    if (started_) return;
    started_ = true;
    // The callback captures this, so it must not run after the manager is destroyed. No SetLink is
    // needed: a tween started inside a component's Update is linked to that component.
    Tween::Scale(panel, 2.0f, 0.5f).OnComplete([this] {
      ++finished;
      ++*completions;
    });
  }

 private:
  bool started_ = false;
};

// The panel outlives the manager, so the tween's target alone would not end it; only the link to
// the manager does.
TEST_F(TweenTest, ManagerDestroyedBeforeItsTweenCompletes) {
  GameObject* panel = GameObject::Create("panel");
  int completions = 0;
  auto* manager = GameObject::Create("manager")->AddComponent<PanelManager>();
  manager->panel = panel->transform();
  manager->completions = &completions;
  RunFrames(10);
  ASSERT_EQ(Tween::ActiveCount(), 1);
  const float scaled = panel->transform()->localScale().x;
  // Shows the tween had really begun, so that the unchanged scale at the end means it stopped
  // midway.
  EXPECT_GT(scaled, 1.0f);
  Object::DestroyImmediate(manager->gameObject());
  RunFrames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_EQ(panel->transform()->localScale().x, scaled);  // the panel stays where it was
}

// What happens to the link after creation: kept on the component that made the tween, moved to the
// panel, or cleared.
enum class Rebind { None, Elsewhere, Unlinked };
struct LinkCase {
  const char* name;
  bool delayedCall;  // else a scale tween on the panel
  Rebind rebind;
  bool survivesTheManager;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class TweenLinks : public TweenTest, public ::testing::WithParamInterface<LinkCase> {};

// Destroys the creator a third of the way through: a tween still linked to it dies, and one linked
// elsewhere or to nothing completes.
TEST_P(TweenLinks, DieWithTheirLinkOnly) {
  const LinkCase& c = GetParam();
  GameObject* panel = GameObject::Create("panel");
  Host* manager = MakeHost("manager");
  int completions = 0;
  Tween made;
  // The tween has to be made inside Update, since the running component supplies its first link;
  // made in the test body it would have none.
  manager->onUpdate = [&](Host* self) {
    // The handle converts to true once assigned, so later frames make no second tween.
    if (made) return;
    auto done = [&completions] { ++completions; };
    made = c.delayedCall ? Tween::DelayedCall(0.5f, done)
                         : Tween::Scale(panel->transform(), 2.0f, 0.5f).OnComplete(done);
    EXPECT_EQ(made.link(), self);
    if (c.rebind == Rebind::Elsewhere) made.SetLink(panel);
    if (c.rebind == Rebind::Unlinked) made.SetLink(nullptr);
  };
  RunFrames(10);
  ASSERT_TRUE(made.active());
  Object::DestroyImmediate(manager->gameObject());
  RunFrames(60);
  EXPECT_EQ(completions, c.survivesTheManager ? 1 : 0);
  // Zero in every case: the survivors have completed by now and the others ended with the manager.
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TweenLinks,
    ::testing::Values(LinkCase{"TweenOfItsCreator", false, Rebind::None, false},
                      LinkCase{"TweenLinkedToThePanel", false, Rebind::Elsewhere, true},
                      LinkCase{"TweenLinkedToNothing", false, Rebind::Unlinked, true},
                      LinkCase{"DelayedCallOfItsCreator", true, Rebind::None, false},
                      LinkCase{"DelayedCallLinkedToThePanel", true, Rebind::Elsewhere, true},
                      LinkCase{"DelayedCallLinkedToNothing", true, Rebind::Unlinked, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A call made outside any component has no link of its own; SetLink gives it one, and the panel's
// death at frame 10 comes before the call is due at frame 30.
TEST_F(TweenTest, LinkedElsewhereDiesWithThatObject) {
  GameObject* panel = GameObject::Create("panel");
  int completions = 0;
  Tween::DelayedCall(0.5f, [&] { ++completions; }).SetLink(panel);
  RunFrames(10);
  Object::DestroyImmediate(panel);
  RunFrames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
  std::vector<int> frames;
  Tween::DelayedCall(0.5f, [&] { frames.push_back(Time::frameCount); });
  // Due after 12 frames but killed after 5, so its -1 must not appear.
  Tween killed = Tween::DelayedCall(0.2f, [&] { frames.push_back(-1); });
  // Even a delay of zero waits for the next step: it runs on frame 1, not inside this call, and so
  // comes first in the list.
  Tween::DelayedCall(0, [&] { frames.push_back(Time::frameCount); });
  EXPECT_EQ(killed.link(), nullptr) << "made outside any component";
  RunFrames(5);
  killed.Kill();
  RunFrames(60);
  EXPECT_EQ(frames, (std::vector<int>{1, 30}));
  // A null callback makes no tween: the handle comes back inactive and an error is logged, the
  // only one this test allows.
  EXPECT_FALSE(Tween::DelayedCall(1.0f, nullptr).active());
  EXPECT_EQ(errors, std::vector<std::string>{"Tween::DelayedCall needs a callback"});
}

// A tween's callbacks are its link's code: what they start belongs to the same component.
TEST_F(TweenTest, CallbacksRunAsTheirLinksCode) {
  Host* manager = MakeHost("manager");
  Object* seenInCallback = nullptr;
  Tween chained;
  manager->onUpdate = [&](Host* self) {
    self->onUpdate = nullptr;
    Tween::DelayedCall(0.1f, [&] {
      seenInCallback = OwnerScope::current();
      chained = Tween::DelayedCall(0.1f, [] {});
    });
  };
  // Ten frames are enough for the first call, due after about 6, but not for the chained one, so
  // that is still alive when its link is read.
  RunFrames(10);
  EXPECT_EQ(seenInCallback, manager);
  EXPECT_EQ(chained.link(), manager);
  // The owner is set only while the callback runs and is cleared again afterwards.
  EXPECT_EQ(OwnerScope::current(), nullptr);
}

TEST_F(TweenTest, SameFramesGiveSameValuesBitForBit) {
  auto run = [] {
    // Both clocks restart so that the two runs see identical frame times; leftover time from the
    // first would shift the second.
    Time::Reset();
    PlayerLoop::ResetClock();
    std::vector<float> seen;
    GameObject* go = GameObject::Create("spinner");
    float x = 0.3f;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 7.0f, 0.7f)
        .SetEase(Ease::OutElastic)
        .SetLoops(-1, LoopType::Yoyo)
        .OnUpdate([&] { seen.push_back(x); });
    Tween::LocalRotate(go->transform(), {20, 400, 10}, 1.3f, RotateMode::FastBeyond360)
        .SetEase(Ease::InOutBack)
        .SetLoops(3, LoopType::Restart)
        .OnUpdate([&] {
          // All four components are recorded, so a difference in any part of the rotation shows.
          Quaternion q = go->transform()->localRotation();
          seen.insert(seen.end(), {q.x, q.y, q.z, q.w});
        });
    RunFrames(300);
    // The endless tween holds references to x and seen, so it must be gone before the lambda
    // returns.
    Tween::KillAll();
    Object::DestroyImmediate(go);
    return seen;
  };
  std::vector<float> first = run(), second = run();
  // Equal sizes are required first, as memcmp reads first.size() floats from both buffers.
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes rather than values, so even 0 and -0, which are equal as floats, would count as
  // different.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
