#pragma once
#include <string>

namespace engine {

class AudioMixer;

// One start of a sound, as the event log and the null backend see it.
struct AudioPlayRecord {
  std::string clip;
  std::string source;
  bool oneShot = false;
  float volume = 0.0f;
};

// Where the mixer's output goes. A backend either pulls samples on its own clock (a device) or
// is advanced by the frame (Advance), which keeps headless runs deterministic.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Called once per frame with the frame's unscaled duration.
  virtual void Advance(AudioMixer& /*mixer*/, float /*seconds*/) {}
  virtual void OnPlay(const AudioPlayRecord& /*record*/) {}
};

}  // namespace engine
