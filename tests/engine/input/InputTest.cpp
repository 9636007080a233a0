/*
 * Checks how queued touches, mouse events and keys turn into the state a game reads each frame,
 * and how scripts produce such events. The frame tests queue events, run a frame and then read
 * Input, because queued events take effect when the frame runs. Input is static state shared by
 * the tests, so the fixture resets it before and after each one. The parsing tests need no frames:
 * they pass JSON to InputScript and compare the LoadError it throws.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/SerializeContext.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class InputFrames : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
    Input::InstallFrameHook();
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }
  // The phases of finger `id` over the next `frames` frames ('-' when absent).
  static std::string Phases(int id, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      char c = '-';
      // Letters follow the TouchPhase order: Began, Moved, Stationary, Ended, Canceled. The finger
      // is looked up by id, since its index in the list may change as others come and go.
      for (auto& t : Input::touches())
        if (t.fingerId == id) c = "BMSEC"[static_cast<int>(t.phase)];
      out += c;
    }
    return out;
  }
};

// A release queued in the same frame as its press is held back one frame, so a quick tap cannot
// vanish. Frame 1 shows the press, frame 2 the release, and in frame 3 the finger is gone; an
// ended touch is still listed during its own frame.
TEST_F(InputFrames, PressAndReleaseInOneFrameShowAsTwoEdges) {
  Input::QueueTouch(0, TouchPhase::Began, {10, 10});
  Input::QueueTouch(0, TouchPhase::Ended, {10, 10});
  Input::QueueKey(KeyCode::K, true);
  Input::QueueKey(KeyCode::K, false);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::K));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::K));
}

TEST_F(InputFrames, MovesCollapseWithinAFrameAndStillFingersAreStationary) {
  Input::QueueTouch(3, TouchPhase::Began, {0, 0});
  RunFrames(1);
  Input::QueueTouch(3, TouchPhase::Moved, {5, 0});
  Input::QueueTouch(3, TouchPhase::Moved, {9, 2});
  RunFrames(1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(9, 2));
  // The delta spans the whole frame, from (0, 0) to (9, 2), and not just the last queued move,
  // which would give (4, 2).
  EXPECT_EQ(t.deltaPosition, Vector2(9, 2));
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputFrames, ScriptedDragsRunPerFrameWithSeveralFingers) {
  InputScript script;
  script.Load(Json::parse(R"([
      {"at": 0.05, "drag": {"id": 0, "from": [0, 0], "to": [60, 0], "seconds": 0.05}},
      {"at": 0.05, "hold": {"id": 1, "x": 500, "y": 5, "seconds": 0.1}}])"),
              "s.json");
  script.InstallFrameHook();
  // The third frame is t=0.05: both begin; the drag moves for 3 frames and its last move arrives
  // with the end, so the end frame carries the final position.
  std::string dog, cat;
  for (int f = 0; f < 9; ++f) {
    RunFrames(1);
    char d = '-', c = '-';
    for (auto& t : Input::touches()) (t.fingerId == 0 ? d : c) = "BMSEC"[static_cast<int>(t.phase)];
    dog += d;
    cat += c;
    // The drag covers 60 pixels in 3 frames, 20 a frame: it begins at 0 when f is 2, so it is at
    // 40 when f is 4 and at 60 when f is 5, the frame in which it ends.
    if (f == 4 || f == 5) {
      EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, f == 4 ? 40 : 60);
    }
  }
  EXPECT_EQ(dog, "--BMME---");
  EXPECT_EQ(cat, "--BSSSSSE") << "held for 0.1 s = 6 frames";
  EXPECT_TRUE(script.finished());
}

// Every malformed step is refused at load with the file, the step's JSON path and the reason.
// A day-long drag is played one move per frame as it comes due, and steps that start later still
// interleave with it in time order.
TEST_F(InputFrames, LongDragsPlayStepByStepBesideLaterSteps) {
  // The drag takes 86400 * 60 = 5184000 frames, and 648000 pixels over that many frames is 1/8
  // pixel each. After three frames the finger is therefore at 0.375, after six at 0.75.
  InputScript script;
  script.Load(Json::parse(R"([
      {"at": 0, "drag": {"id": 0, "from": [0, 0], "to": [648000, 0], "seconds": 86400}},
      {"at": 0.05, "touch": {"id": 1, "phase": "Began", "x": 7, "y": 7}},
      {"at": 0.05, "mouse": {"x": 3, "y": 4, "button": 1}},
      {"at": 0.1, "key": "K"}])"),
              "s.json");
  script.InstallFrameHook();
  EXPECT_DOUBLE_EQ(script.duration(), 86400.0);
  // Frame n runs at t = n/60: the first has the start and the first move (shown as the start),
  // each later frame one more move of 1/8 pixel.
  EXPECT_EQ(Phases(0, 3), "BMM");
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.375f);
  EXPECT_EQ(Input::touchCount(), 2) << "the touch at 0.05 s came in the third frame";
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), Vector3(3, 4, 0));
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(1)) << "a click without seconds is released the next frame";
  // Three frames, then one, then these two make six, and 6/60 s is the 0.1 s at which K is due.
  RunFrames(2);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.75f);
  EXPECT_FALSE(script.finished());
}

// One character per frame for the primary pointer: D down, H held, U up, '-' none; and who holds it.
std::string PrimaryTrace() {
  // The down and up edges are tested before the held state, so a frame with an edge shows it even
  // if the pointer also counts as held. The holder's id is still reported in the frame it lifts,
  // hence "U3"; after that no id follows the '-'.
  const char c = Input::GetPrimaryPointerDown() ? 'D'
                 : Input::GetPrimaryPointerUp() ? 'U'
                 : Input::GetPrimaryPointer()   ? 'H'
                                                : '-';
  const int id = Input::primaryPointerId();
  return std::string(1, c) + (id == Input::kNoPointer      ? ""
                              : id == Input::kMousePointer ? "m"
                                                           : std::to_string(id));
}

TEST_F(InputFrames, PrimaryPointerIsTheFirstPressUntilItLifts) {
  using Step = std::function<void()>;
  // The closures run later, from the loop below, so they capture their arguments by value;
  // references to these parameters would dangle by then.
  auto touch = [](int id, TouchPhase phase, Vector2 p) { return [=] { Input::QueueTouch(id, phase, p); }; };
  auto mouse = [](bool down, Vector2 p) {
    return [=] {
      // The move is queued ahead of the button, so the press or release happens at p.
      Input::QueueMouseMove(p);
      Input::QueueMouseButton(0, down);
    };
  };
  const Step none = [] {};
  // Each entry in frames is queued before one frame, and trace holds one word per frame. In the
  // first case finger 3 lifts in frame 4, giving U3, and frame 5 shows '-' although finger 1 and
  // the mouse are still down: a press that was passed over is not promoted later, and a new press
  // is needed. The second case shows that a canceled touch ends the pointer just as a lifted one
  // does.
  struct Case {
    const char* name;
    std::vector<Step> frames;
    const char* trace;
  } cases[] = {
      {"a second finger never takes over, nor does the mouse",
       {touch(3, TouchPhase::Began, {1, 1}), touch(1, TouchPhase::Began, {2, 2}), mouse(true, {5, 5}),
        touch(3, TouchPhase::Ended, {1, 1}), none, touch(1, TouchPhase::Ended, {2, 2}), none},
       "D3 H3 H3 U3 - - -"},
      {"fingers pressed together: the lowest id",
       {[] {
          // Finger 4 is queued first, so the expected D2 shows that the id decides and not the
          // order of arrival.
          Input::QueueTouch(4, TouchPhase::Began, {1, 1});
          Input::QueueTouch(2, TouchPhase::Began, {2, 2});
        },
        none, touch(2, TouchPhase::Canceled, {2, 2}), none},
       "D2 H2 U2 -"},
      {"the mouse while no finger is down; a finger meanwhile is ignored",
       {mouse(true, {5, 5}), touch(0, TouchPhase::Began, {1, 1}), mouse(false, {6, 6}), none,
        touch(0, TouchPhase::Ended, {1, 1}), none},
       "Dm Hm Um - - -"},
      {"a mouse press while a finger is down is not a pointer",
       {touch(0, TouchPhase::Began, {1, 1}), mouse(true, {5, 5}), touch(0, TouchPhase::Ended, {1, 1}), none,
        mouse(false, {5, 5}), none},
       "D0 H0 U0 - - -"},
      {"lifting and pressing again in the next frame is a new press",
       {touch(0, TouchPhase::Began, {1, 1}), touch(0, TouchPhase::Ended, {1, 1}),
        touch(5, TouchPhase::Began, {3, 3}), none},
       "D0 U0 D5 H5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may end with something still pressed, as the last one does with finger 5, and that
    // would spoil the next trace. The frame hook is not installed again here, so the loop depends
    // on it surviving a reset.
    Input::Reset();
    std::string trace;
    for (const Step& step : c.frames) {
      step();
      RunFrames(1);
      trace += (trace.empty() ? "" : " ") + PrimaryTrace();
    }
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(InputFrames, PrimaryPointerFollowsItsFingerAndStaysWhereItLifted) {
  Input::QueueTouch(0, TouchPhase::Began, {10, 20});
  RunFrames(1);
  EXPECT_EQ(Input::primaryPointerPosition(), Vector2(10, 20));
  EXPECT_EQ(Input::primaryPointerDelta(), Vector2(0, 0));
  // The second finger's event is queued ahead of the first finger's move, so a pointer that
  // followed the latest press or the first event would report (500, 500).
  Input::QueueTouch(1, TouchPhase::Began, {500, 500});
  Input::QueueTouch(0, TouchPhase::Moved, {14, 23});
  RunFrames(1);
  EXPECT_EQ(Input::primaryPointerPosition(), Vector2(14, 23)) << "not the second finger";
  EXPECT_EQ(Input::primaryPointerDelta(), Vector2(4, 3));
  // The lift comes at a new place, (20, 30), without a move before it; the pointer must take its
  // final position from the Ended event and keep it afterwards, with a delta of zero.
  Input::QueueTouch(0, TouchPhase::Ended, {20, 30});
  RunFrames(1);
  EXPECT_TRUE(Input::GetPrimaryPointerUp());
  EXPECT_EQ(Input::primaryPointerPosition(), Vector2(20, 30));
  RunFrames(2);
  EXPECT_EQ(Input::primaryPointerPosition(), Vector2(20, 30));
  EXPECT_EQ(Input::primaryPointerDelta(), Vector2(0, 0));
  EXPECT_FALSE(Input::GetPrimaryPointer());
}

// The whole message is compared, so the wording, the field lists and the JSON path are all fixed
// here: "/" is the script itself, "/0" its first step and "/0/touch" the object inside it. Several
// numbers sit just past what a type holds: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
// 18446744073709551615 is 2^64 - 1, and 1e39 exceeds the largest float, about 3.4e38.
TEST(InputScriptParsing, MalformedStepsNameTheFileStepAndReason) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"at": 1})", "s.json: /: a script is an array of steps"},
      {R"([{"touch": {}}])", "s.json: /0: missing \"at\""},
      {R"([{"at": 0, "touch": {"phase": "Pressed", "x": 1, "y": 1}}])",
       "s.json: /0/touch: unknown touch phase 'Pressed'"},
      {R"([{"at": 0, "key": "Hyper"}])", "s.json: /0/key: unknown key 'Hyper'"},
      {R"([{"at": -1, "key": "K"}])", "s.json: /0: \"at\" must not be negative"},
      {R"([{"at": 0, "wave": 1}])", "s.json: /0: a step needs one of: touch, drag, hold, mouse, key, tap"},
      // Wrong types once escaped as nlohmann exceptions and aborted the program.
      {R"([{"at": 0, "touch": {"phase": 3, "x": 1, "y": 1}}])",
       "s.json: /0/touch: \"phase\" must be one of Began, Moved, Stationary, Ended, Canceled, found 3"},
      {R"([{"at": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 1, "release": "no"}}])",
       "s.json: /0/drag: \"release\" must be true or false, found \"no\""},
      {R"([{"at": "soon", "key": "K"}])", "s.json: /0: \"at\" must be a number of seconds, found \"soon\""},
      {R"([{"at": 0, "key": "K", "down": 1}])", "s.json: /0: \"down\" must be true or false, found 1"},
      // Once accepted here and refused only when due, or never.
      {R"([{"at": 0, "tap": 5}])", "s.json: /0/tap: a tap names a control"},
      {R"([{"at": 0, "touch": {"x": 1, "y": 1}, "drag": {}}])",
       "s.json: /0: a step has one kind, found touch and drag"},
      {R"([{"at": 0, "key": "K", "second": 2}])",
       "s.json: /0: unknown field \"second\" (a key step has: at, key, down, seconds)"},
      {R"([{"at": 0, "hold": {"x": 1, "y": 1, "sconds": 2}}])",
       "s.json: /0/hold: unknown field \"sconds\" (a hold step has: id, x, y, seconds)"},
      {R"([{"at": 0, "hold": {"x": 1, "y": 1, "seconds": 1, "x, y": 2}}])",
       "s.json: /0/hold: unknown field \"x, y\" (a hold step has: id, x, y, seconds)"},
      {R"([{"at": 0, "mouse": {}}])", "s.json: /0/mouse: a mouse step needs x and y, a button, or both"},
      {R"([{"at": 0, "mouse": {"button": 1.5}}])",
       "s.json: /0/mouse: \"button\" must be 0, 1 or 2, found 1.5"},
      {R"([{"at": 0, "mouse": {"button": 18446744073709551615}}])",
       "s.json: /0/mouse: \"button\" must be 0, 1 or 2, found 18446744073709551615"},
      // Out of range: ids that would wrap, times that would never come or expand without end.
      {R"([{"at": 0, "touch": {"id": 4294967296, "x": 1, "y": 1}}])",
       "s.json: /0/touch: \"id\" must be a finger number from 0 to 2147483647, found 4294967296"},
      {R"([{"at": 0, "hold": {"id": -1, "x": 1, "y": 1, "seconds": 1}}])",
       "s.json: /0/hold: \"id\" must be a finger number from 0 to 2147483647, found -1"},
      {R"([{"at": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 1e6}}])",
       "s.json: /0/drag: \"seconds\" must be at most 86400 seconds (a day of game time), found 1000000.0"},
      {R"([{"at": 1e300, "key": "K"}])",
       "s.json: /0: \"at\" must be at most 86400 seconds (a day of game time), found 1e+300"},
      {R"([{"at": 0, "key": "K", "seconds": -2}])", "s.json: /0: \"seconds\" must not be negative"},
      {R"([{"at": 0, "touch": {"x": 1e39, "y": 1}}])",
       "s.json: /0/touch: \"x\" must be within 1000000 pixels of the origin, found 1e+39"},
      {R"([{"at": 0, "drag": {"from": [0, 0], "to": [1], "seconds": 1}}])",
       "s.json: /0/drag/to: expected a point [x, y], found [1]"},
  };
  for (auto& c : cases) {
    InputScript script;
    // Adds a custom step kind, which is why "tap" ends the list of kinds in the expected message.
    // The second callback checks the value at load: an empty string accepts it, other text becomes
    // the reason in the error.
    script.RegisterStep(
        "tap", [](const Json&) { return std::string(); },
        [](const Json& v) { return v.is_string() ? "" : "a tap names a control"; });
    try {
      // The texts are all well-formed JSON, so the refusal has to come from Load. Just LoadError
      // is caught; an exception of another type fails the test.
      script.Load(Json::parse(c.json), "s.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LoadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The parser stands alone (tests, fuzzing): text in, checked steps or a LoadError out.
TEST(InputScriptParsing, ParsesTextWithoutAGame) {
  // The id is the largest 32-bit signed integer and the length is exactly the permitted 86400
  // seconds, so both upper limits are shown to be inclusive. The limit holds for each time by
  // itself: starting at 0.5 s, this drag ends after 86400 s and is still accepted.
  auto steps = InputScript::Parse(std::string_view(R"([{"at": 0.5, "drag": {"id": 2147483647, "from": [0, 0],
                                                         "to": [10, 0], "seconds": 86400, "release": false}}])"),
                                  "s.json");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, InputScript::Step::Kind::Drag);
  EXPECT_EQ(steps[0].finger, 2147483647);
  EXPECT_FALSE(steps[0].release);
  struct Bad {
    const char* text;
    const char* reason;
  };
  // 1e400 is beyond the largest double, about 1.8e308, so it already fails while the JSON is read,
  // unlike the 1e300 above, which is a valid double and meets the limit on "at". In the last text
  // the oversized number is reported ahead of the stray characters behind it.
  for (const Bad& bad : {Bad{"[{\"at\": 1e400, \"key\": \"K\"}]", "number out of range"},
                         Bad{"[{\"at\": 0,", "is not valid JSON"}, Bad{"1e3081nu&", "number out of range"}}) {
    try {
      InputScript::Parse(std::string_view(bad.text), "s.json");
      ADD_FAILURE() << "accepted: " << bad.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), "s.json");
      // Part of the reason is enough here, so the rest of the message may vary.
      EXPECT_NE(e.reason().find(bad.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
