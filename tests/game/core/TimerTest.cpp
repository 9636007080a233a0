/*
 * Drives the timers by hand, passing each update its own time step or held state, so no engine or
 * clock is involved and results repeat exactly. Most cases are tables of steps applied to one
 * timer. State carries over from step to step, so reordering or removing a row changes what the
 * later rows should expect.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/LongPressTimer.h"
#include "game/core/MyTimer.h"
#include "game/core/PingPongTimer.h"
#include "game/core/SignedTimer.h"

namespace {

struct Step {
  float delta;
  float timer;  // expected after the step
  bool finished;
};

struct MyTimerCase {
  const char* name;
  float length;
  std::vector<Step> steps;
};

class MyTimerSteps : public ::testing::TestWithParam<MyTimerCase> {};

TEST_P(MyTimerSteps, AdvanceAsExpected) {
  MyTimer t(GetParam().length);
  // Even a timer of zero or negative length starts unfinished; it takes an update to finish it.
  EXPECT_FALSE(t.IsFinish);
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& s = GetParam().steps[i];
    t.OnUpdate(s.delta);
    // Exact comparison works here because the expected values are plain sums of the steps or the
    // limits the timer is held to.
    EXPECT_EQ(t.timer, s.timer) << "after step " << i;
    EXPECT_EQ(t.IsFinish, s.finished) << "after step " << i;
  }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The time is held between zero and the length: 0.7 + 0.7 stops at 1.0, and 0.3 - 1.0 stops at 0.
// The NaN step puts the timer back to 0, so the 0.5 after it gives 0.5 and not 0.75. With a length
// of -1 the lower limit wins, and the timer finishes at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyTimerSteps,
    ::testing::Values(
        MyTimerCase{"ZeroLengthFinishesOnAZeroStep", 0.0f, {{0.0f, 0.0f, true}}},
        MyTimerCase{"FinishesOnTheFourthHalf",
                    2.0f,
                    {{0.5f, 0.5f, false}, {0.5f, 1.0f, false}, {0.5f, 1.5f, false}, {0.5f, 2.0f, true}}},
        MyTimerCase{"OvershootStopsAtTheLength", 1.0f, {{0.7f, 0.7f, false}, {0.7f, 1.0f, true}}},
        MyTimerCase{"FinishedIgnoresFurtherSteps",
                    1.0f,
                    {{1.0f, 1.0f, true}, {5.0f, 1.0f, true}, {-3.0f, 1.0f, true}}},
        MyTimerCase{"NegativeStepNeverGoesBelowZero", 1.0f, {{0.3f, 0.3f, false}, {-1.0f, 0.0f, false}}},
        MyTimerCase{
            "NaNStepCountsAsNoTime", 1.0f, {{0.25f, 0.25f, false}, {kNaN, 0.0f, false}, {0.5f, 0.5f, false}}},
        MyTimerCase{"NegativeLengthFinishesAtZero", -1.0f, {{0.1f, 0.0f, true}}}),
    [](const ::testing::TestParamInfo<MyTimerCase>& info) { return std::string(info.param.name); });

TEST(MyTimerTest, SetFinishKeepsTheTimeAndReStartKeepsTheLength) {
  MyTimer fresh(2.0f);
  fresh.SetFinish();
  EXPECT_TRUE(fresh.IsFinish);
  EXPECT_EQ(fresh.timer, 0.0f);
  EXPECT_EQ(fresh.GetRatioComplete(), 0.0f);
  EXPECT_EQ(fresh.GetRatioRemaining(), 1.0f);

  MyTimer t(2.0f);
  t.OnUpdate(0.5f);
  // Finishing by hand sets the flag alone, so the ratios still follow the time: 0.5 of 2.0 is 0.25
  // complete.
  t.SetFinish();
  EXPECT_EQ(t.timer, 0.5f);
  EXPECT_EQ(t.GetRatioComplete(), 0.25f);
  EXPECT_EQ(t.GetRatioRemaining(), 0.75f);
  t.ReStart();
  EXPECT_FALSE(t.IsFinish);
  EXPECT_EQ(t.timer, 0.0f);
  EXPECT_EQ(t.DurationTime, 2.0f);

  t.OnUpdate(1.0f);
  t.ResetTimer(3.0f);
  EXPECT_FALSE(t.IsFinish);
  EXPECT_EQ(t.timer, 0.0f);
  // 2.5 would finish the old length of 2 but not the new 3, which shows that ResetTimer replaced
  // the length.
  t.OnUpdate(2.5f);
  EXPECT_FALSE(t.IsFinish);
}

TEST(MyTimerTest, ZeroLengthRatiosAreComplete) {
  MyTimer t(0.0f);
  // Dividing zero by zero would give NaN, so an empty timer has to report itself complete, even
  // before its first update.
  EXPECT_EQ(t.GetRatioComplete(), 1.0f);
  EXPECT_EQ(t.GetRatioRemaining(), 0.0f);
}

TEST(PingPongTimerTest, SweepsBackAndForth) {
  PingPongTimer t(1.0f);
  EXPECT_TRUE(t.isMoveToEnd);
  // Overshoot is cut off at the ends and not carried into the way back: 0.6 + 0.6 stops at 1.0 and
  // turns, 0.3 back gives 0.7, then 0.8 more stops at 0 and turns again.
  const struct {
    float delta, timer;
    bool toEnd;
  } steps[] = {
      {0.6f, 0.6f, true}, {0.6f, 1.0f, false}, {0.3f, 0.7f, false}, {0.8f, 0.0f, true}, {0.25f, 0.25f, true}};
  for (auto& s : steps) {
    t.OnUpdate(s.delta);
    EXPECT_FLOAT_EQ(t.timer(), s.timer);
    EXPECT_EQ(t.isMoveToEnd, s.toEnd);
  }
  // A new length keeps the position and direction: 0.25 + 1.0 gives 1.25, which the old length of
  // 1 would have cut off.
  t.SetDurationTime(2.0f);
  EXPECT_EQ(t.myTimer.DurationTime, 2.0f);
  t.OnUpdate(1.0f);
  EXPECT_FLOAT_EQ(t.timer(), 1.25f);
}

TEST(SignedTimerTest, FlagsLastOneUpdateAfterAnEdge) {
  SignedTimer s;
  // The first update is already false and raises no release. Update 1 raises the press flag,
  // update 2 drops it although the state is still true, and update 3 raises the release flag.
  const bool states[] = {false, true, true, false, false, true};
  const bool down[] = {false, true, false, false, false, true};
  const bool up[] = {false, false, false, true, false, false};
  for (int i = 0; i < 6; ++i) {
    s.OnUpdate(states[i]);
    EXPECT_EQ(s.IsPressDown, down[i]) << "update " << i;
    EXPECT_EQ(s.IsPressUp, up[i]) << "update " << i;
    EXPECT_EQ(s.lastSate, states[i]);
  }
}

TEST(LongPressTimerTest, HoldMustLastTheWholeLength) {
  LongPressTimer t(1.0f);
  // Down and up mark the completion of a hold and the release of a completed one, not the touch
  // itself, so letting go after 0.5 raises neither.
  const struct {
    float delta;
    bool held, finished, down, up;
  } steps[] = {
      {0.5f, true, false, false, false},   // half a hold...
      {0.1f, false, false, false, false},  // ...released: starts from zero
      {0.6f, true, false, false, false},   // would have completed without the release
      {0.4f, true, true, true, false},     // the update the hold completes
      {0.1f, true, true, false, false},   {0.1f, false, false, false, true},  // a completed hold released
      {0.1f, false, false, false, false},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    auto& s = steps[i];
    t.OnUpdate(s.delta, s.held);
    EXPECT_EQ(t.IsFinish, s.finished) << "update " << i;
    EXPECT_EQ(t.IsPressDown(), s.down) << "update " << i;
    EXPECT_EQ(t.IsPressUp(), s.up) << "update " << i;
  }
  EXPECT_EQ(t.mytimer.timer, 0.0f);
}

TEST(LongPressTimerTest, SetFinishAndReStartThroughTheBase) {
  LongPressTimer press(1.0f);
  ITimerBase& t = press;
  t.SetFinish();
  EXPECT_TRUE(t.IsFinish);
  EXPECT_TRUE(t.mytimer.IsFinish);
  // A zero step adds no time, so the timer is finished here only through SetFinish, and the press
  // edge still shows on this update.
  t.OnUpdate(0.0f, true);
  EXPECT_TRUE(t.IsFinish);
  EXPECT_TRUE(t.IsPressDown());
  t.ReStart();
  EXPECT_FALSE(t.IsFinish);
  EXPECT_FALSE(t.mytimer.IsFinish);
  EXPECT_EQ(t.mytimer.timer, 0.0f);
}

}  // namespace
