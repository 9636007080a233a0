#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Plays a scripted sequence of input steps by game time, feeding Input as a backend. The format is
// documented in docs/event-log.md. Steps other than touches, drags, holds, mouse and keys (taps on
// UI controls, advert outcomes) are handed to handlers that higher layers register by key.
class InputScript {
 public:
  using Json = nlohmann::json;
  // Returns an empty string when the step was applied, else why it was refused.
  using StepHandler = std::function<std::string(const Json& value)>;

  // Parses a script file; throws LoadError naming the file, the step and the reason.
  void LoadFile(const std::string& file);
  void Load(const Json& steps, const std::string& file);
  void RegisterStep(const std::string& key, StepHandler handler);

  // Queues every event due at the current frame (call at the frame's input step, before Input).
  void Advance(double now);
  bool finished() const { return next_ >= events_.size(); }
  double duration() const;

  // Installs Advance at the input stage, before Input::BeginFrame.
  void InstallFrameHook();

 private:
  struct Event {
    double at;
    int order;  // position in the file, then expansion order: keeps equal times stable
    std::function<void()> apply;
  };
  void Add(double at, std::function<void()> apply);
  void ParseStep(const Json& step, std::size_t index, const std::string& file);

  std::vector<Event> events_;
  std::size_t next_ = 0;
  int counter_ = 0;
  std::map<std::string, StepHandler> handlers_;
  std::string file_;
  std::uint64_t hook_ = 0;

 public:
  InputScript() = default;
  InputScript(const InputScript&) = delete;
  InputScript& operator=(const InputScript&) = delete;
  ~InputScript();
};

}  // namespace engine
