/*
 * Records input while the game runs, plays the recorded file back as a script and checks that the
 * game sees the same touches, mouse state and key edges frame by frame. The fixture clears the
 * static Input state, installs its frame hook and picks a temporary file; Trace then steps frames
 * and renders what the game sees as text, so two runs compare as strings. Both runs must step the
 * same number of frames before tracing, or the lines would not match. The remaining tests check
 * the JSON of single events against the script parser and the refusal of an unwritable path.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/io/SerializeContext.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Recording : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
    Input::InstallFrameHook();
    // The test's own name is part of the file name, so tests running at the same time do not
    // overwrite each other's recording.
    path_ = (std::filesystem::temp_directory_path() /
             ("recorder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              ".json"))
                .string();
  }
  void TearDown() override {
    Input::Reset();
    // The result is ignored because a test that records nothing leaves no file to remove.
    std::remove(path_.c_str());
    EngineTest::TearDown();
  }
  // What the game sees each frame: fingers with phase and position, mouse, keys W and K.
  static std::string Trace(int frames) {
    std::ostringstream out;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      out << i << ':';
      // The phase indexes "BMSEC", which relies on the enumerators counting from 0 in the order
      // Began, Moved, Stationary, Ended, Canceled.
      for (auto& t : Input::touches())
        out << ' ' << t.fingerId << "BMSEC"[static_cast<int>(t.phase)] << '(' << t.position.x << ','
            << t.position.y << ')';
      out << " m" << Input::mousePosition().x << ',' << Input::mousePosition().y
          << (Input::GetMouseButton(0) ? "L" : "") << (Input::GetMouseButtonDown(1) ? "r" : "")
          << (Input::GetKeyDown(KeyCode::W) ? " Wd" : "") << (Input::GetKey(KeyCode::W) ? " W" : "")
          << (Input::GetKeyUp(KeyCode::K) ? " Ku" : "") << '\n';
    }
    return out.str();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string path_;
};

// A game played from a script (and from events a window queues between frames) and its recording
// played back give the game the same input, frame by frame.
TEST_F(Recording, ARecordedRunPlaysBackTheSame) {
  std::string live;
  {
    InputScript script;
    script.Load(Json::parse(R"([
        {"at": 0.05, "drag": {"id": 0, "from": [100, 200], "to": [400, 250.5], "seconds": 0.2}},
        {"at": 0.05, "hold": {"id": 1, "x": 800, "y": 700, "seconds": 0.1}},
        {"at": 0.1, "mouse": {"x": 33.25, "y": 44, "button": 0, "seconds": 0.05}},
        {"at": 0.12, "mouse": {"button": 1}},
        {"at": 0.15, "key": "W", "seconds": 0.1},
        {"at": 0.2, "key": "K"}])"),
                "live.json");
    script.InstallFrameHook();
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path_, error)) << error;
    // A window's finger that lands and lifts between two frames, queued outside any frame.
    RunFrames(2);
    // Two frames have run, so both events land in the first traced frame, at t = 3/60 = 0.05 s,
    // together with the start of the scripted drag and hold.
    Input::QueueTouch(10, TouchPhase::Began, {1.1f, 2.2f});
    Input::QueueTouch(10, TouchPhase::Ended, {1.1f, 2.2f});
    live = Trace(30);
    recorder.Close();
    // Six script steps and two queued events went in, so more than 20 can come out only if the
    // drag is stored move by move.
    EXPECT_GT(recorder.steps(), 20);
  }
  // The replay has to begin as the live run did, with no input held and the clocks set back, for
  // its steps to fall due on the same frames.
  Input::Reset();
  Time::Reset();
  PlayerLoop::ResetClock();
  InputScript replay;
  replay.LoadFile(path_);
  replay.InstallFrameHook();
  RunFrames(2);
  EXPECT_EQ(Trace(30), live) << Read(path_);
}

// Each kind of event is written as a step the script reader takes, due no later than its frame.
TEST_F(Recording, StepsAreValidScriptSteps) {
  using E = Input::QueuedEvent;
  // 1/60 is 0.01666..., and the wanted time is cut to 0.0166, since rounding up to 0.0167 would
  // make the step due after its frame. Coordinates keep nine significant digits, enough for a
  // float to read back unchanged, which is why 0.1f appears as 0.100000001.
  const struct {
    E event;
    const char* want;
  } cases[] = {
      {{E::Kind::Touch, 3, TouchPhase::Moved, {1.5f, 0.1f}, false, KeyCode::None},
       R"({"at": 0.0166, "touch": {"id": 3, "phase": "Moved", "x": 1.5, "y": 0.100000001}})"},
      {{E::Kind::MouseMove, 0, TouchPhase::Began, {7, 8}, false, KeyCode::None},
       R"({"at": 0.0166, "mouse": {"x": 7, "y": 8}})"},
      {{E::Kind::MouseButton, 2, TouchPhase::Began, {}, true, KeyCode::None},
       R"({"at": 0.0166, "mouse": {"button": 2, "down": true}})"},
      {{E::Kind::Key, 0, TouchPhase::Began, {}, false, KeyCode::LeftArrow},
       R"({"at": 0.0166, "key": "LeftArrow", "down": false})"},
  };
  for (const auto& c : cases) {
    const std::string step = InputRecorder::StepJson(1.0 / 60.0, c.event);
    EXPECT_EQ(step, c.want);
    // A script is an array of steps, so the single step needs brackets before the parser takes it.
    const std::string text = "[" + step + "]";
    EXPECT_NO_THROW(InputScript::Parse(std::string_view(text), "r.json")) << step;
  }
}

TEST_F(Recording, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
  InputRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open("/nonexistent-folder/r.json", error));
  EXPECT_NE(error.find("/nonexistent-folder/r.json: cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(recorder.recording());
}

}  // namespace
