#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCodeNames.h"

namespace engine {
namespace {

// Nine significant digits give back the same float when the script is read.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::string InputRecorder::StepJson(double at, const Input::QueuedEvent& e) {
  // Rounded down, so the step is due in the frame that recorded it and not one before (frames are
  // far more than 0.1 ms apart).
  char when[32];
  std::snprintf(when, sizeof when, "%.4f", std::floor(at * 1e4) / 1e4);
  std::string s = std::string("{\"at\": ") + when + ", ";
  using Kind = Input::QueuedEvent::Kind;
  switch (e.kind) {
    case Kind::Touch:
      s += "\"touch\": {\"id\": " + std::to_string(e.id) + ", \"phase\": \"" + EnumToString(e.phase) +
           "\", \"x\": " + Num(e.position.x) + ", \"y\": " + Num(e.position.y) + "}}";
      break;
    case Kind::MouseMove:
      s += "\"mouse\": {\"x\": " + Num(e.position.x) + ", \"y\": " + Num(e.position.y) + "}}";
      break;
    case Kind::MouseButton:
      s += "\"mouse\": {\"button\": " + std::to_string(e.id) + ", \"down\": " + (e.down ? "true" : "false") +
           "}}";
      break;
    case Kind::Key:
      s += std::string("\"key\": \"") + EnumToString(e.key) + "\", \"down\": " + (e.down ? "true" : "false") +
           "}";
      break;
  }
  return s;
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  std::fputs("[", file_);
  std::fflush(file_);
  steps_ = 0;
  pending_.clear();
  Input::SetQueueObserver([this](const Input::QueuedEvent& e) { pending_.push_back(e); });
  // After the script's steps are queued (-10) and before the frame applies what is queued (0), at
  // the frame's own time: what the window queued between frames belongs to this frame too.
  hook_ = PlayerLoop::AddHook(FrameStage::Input, -5, [this] { Flush(Time::time); });
  return true;
}

void InputRecorder::Flush(double now) {
  if (!file_ || pending_.empty()) return;
  for (const auto& e : pending_) {
    std::fputs(steps_ == 0 ? "\n  " : ",\n  ", file_);
    std::fputs(StepJson(now, e).c_str(), file_);
    ++steps_;
  }
  pending_.clear();
  std::fflush(file_);
}

void InputRecorder::Close() {
  if (!file_) return;
  PlayerLoop::RemoveHook(hook_);
  Input::SetQueueObserver({});
  // Events queued after the last frame were never played: they are not part of the game.
  pending_.clear();
  std::fputs("\n]\n", file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace engine
