#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays through SDL2's audio device. When no device opens (a server, a CI box) it falls back to
// SDL's dummy driver, which consumes samples in real time, and says so once per process.
class SdlAudioBackend final : public AudioBackend {
 public:
  explicit SdlAudioBackend(AudioMixer& mixer);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  const char* name() const override { return usingDummy_ ? "sdl-dummy" : "sdl"; }
  // False when even the dummy driver failed; the mixer is then advanced by the frame instead.
  bool opened() const { return device_ != 0; }
  bool usingDummy() const { return usingDummy_; }
  void Advance(AudioMixer& mixer, float seconds) override;

 private:
  bool OpenDevice();
  void Close();

  AudioMixer& mixer_;
  std::uint32_t device_ = 0;
  bool subsystemUp_ = false;
  bool usingDummy_ = false;
  double pendingFrames_ = 0.0;
};

}  // namespace engine
