#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// Writes every input event the backends queue (touches, the mouse, keys; the window's mouse and
// keyboard fingers arrive as touches) into an input script that plays them back: each event is a
// step due in the frame that applied it, in the order queued. Lines reach the file once a frame,
// so a run that is killed keeps its steps up to then (only the closing bracket is missing).
class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder() { Close(); }

  // Creates the file and starts recording; false with the reason when it cannot be written.
  bool Open(const std::string& path, std::string& error);
  // Writes what is pending and the closing bracket; recording stops.
  void Close();
  bool recording() const { return file_ != nullptr; }
  // Steps written so far.
  long steps() const { return steps_; }

  // The script step of one event due at `at` game seconds (exposed for tests).
  static std::string StepJson(double at, const Input::QueuedEvent& event);

 private:
  void Flush(double now);

  std::FILE* file_ = nullptr;
  std::vector<Input::QueuedEvent> pending_;
  std::uint64_t hook_ = 0;
  long steps_ = 0;
};

}  // namespace engine
