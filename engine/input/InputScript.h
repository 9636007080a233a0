#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace engine {

// Plays a scripted sequence of input steps by game time, feeding Input as a backend. The format is
// documented in docs/event-log.md. Steps other than touches, drags, holds, mouse and keys (taps on
// UI controls, advert outcomes) are handed to handlers that higher layers register by key.
//
// A whole script is checked when it is loaded, so a malformed one is refused before the run. Steps
// are played one event at a time as they come due: a long drag costs no more memory than a short one.
class InputScript {
 public:
  using Json = nlohmann::json;
  // Returns an empty string when the step was applied, else why it was refused.
  using StepHandler = std::function<std::string(const Json& value)>;
  // Checks a registered step's value at load: an empty string when it is well formed, else why not.
  using StepCheck = std::function<std::string(const Json& value)>;

  // Longest time a script may name (`at`, `seconds`): a day of game time.
  static constexpr double kMaxSeconds = 86400.0;
  // Screen positions beyond this many pixels from the origin are mistakes, not gestures.
  static constexpr double kMaxPixels = 1.0e6;

  // One parsed step: plain data, checked and bounded.
  struct Step {
    enum class Kind { Touch, Drag, Hold, Mouse, Key, Registered };
    Kind kind = Kind::Touch;
    std::size_t index = 0;  // position in the file
    double at = 0;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 from;  // the position of a touch, hold or mouse move; the start of a drag
    Vector2 to;
    double seconds = 0;
    bool release = true;     // drag
    bool mouseMove = false;  // mouse: x and y given
    int button = -1;         // mouse: -1 without a button
    int down = -1;           // mouse button or key: -1 press and release, 0 release, 1 press
    KeyCode key = KeyCode::None;
    std::string registered;  // the key of a registered kind
    Json value;              // its value
  };

  // Parses and checks a script without touching the game: nothing is installed or queued, so it
  // can run anywhere (tests, fuzzing). `registered` holds the extra step kinds and their checks.
  // Throws LoadError naming the file, the step's JSON path and the reason.
  static std::vector<Step> Parse(const Json& steps, const std::string& file,
                                 const std::map<std::string, StepCheck>& registered = {});
  static std::vector<Step> Parse(std::string_view text, const std::string& file,
                                 const std::map<std::string, StepCheck>& registered = {});

  // Parses a script file (or JSON) with the registered kinds and makes it the one to play.
  // Throws LoadError as Parse; a refused script leaves the loaded one as it was.
  void LoadFile(const std::string& file);
  void Load(const Json& steps, const std::string& file);
  // `check` refuses malformed values at load; without one any value is accepted until it is due.
  void RegisterStep(const std::string& key, StepHandler handler, StepCheck check = {});

  // Queues every event due at the current frame (call at the frame's input step, before Input).
  void Advance(double now);
  bool finished() const { return due_.empty(); }
  // The time of the script's last event.
  double duration() const;

  // Installs Advance at the input stage, before Input::BeginFrame.
  void InstallFrameHook();

  InputScript() = default;
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;
  ~InputScript();

 private:
  // The next event of one step: steps are merged by (time, file order, event order).
  struct Cursor {
    double at;
    std::size_t step;
    int event;
  };
  void Start();
  void Fire(const Step& step, int event);

  std::vector<Step> steps_;
  std::vector<Cursor> due_;  // a min-heap, one entry per step with events left
  struct Registered {
    StepHandler handler;
    StepCheck check;
  };
  std::map<std::string, Registered> handlers_;
  std::string file_;
  std::uint64_t hook_ = 0;
};

}  // namespace engine
