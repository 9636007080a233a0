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
      for (auto& t : Input::touches())
        if (t.fingerId == id) c = "BMSEC"[static_cast<int>(t.phase)];
      out += c;
    }
    return out;
  }
};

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
    if (f == 4 || f == 5) {
      EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, f == 4 ? 40 : 60);
    }
  }
  EXPECT_EQ(dog, "--BMME---");
  EXPECT_EQ(cat, "--BSSSSSE") << "held for 0.1 s = 6 frames";
  EXPECT_TRUE(script.finished());
}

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
      {R"([{"at": 0, "wave": 1}])", "s.json: /0: a step needs one of: touch, drag, hold, mouse, key"},
  };
  for (auto& c : cases) {
    InputScript script;
    try {
      script.Load(Json::parse(c.json), "s.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LoadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
