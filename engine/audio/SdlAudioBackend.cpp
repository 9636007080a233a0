/*
 * Opens an SDL audio device whose callback pulls samples from the mixer. The constructor tries the
 * usual driver, then the dummy one, and if both fail Advance renders on the frame clock instead.
 * The mixer is held by reference and used from SDL's audio thread, so it must outlive this object.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// SDL gives the length in bytes, and a stereo float frame takes 8 of them, so 8192 bytes ask for
// 1024 frames.
void Callback(void* userdata, Uint8* stream, int len) {
  auto* mixer = static_cast<AudioMixer*>(userdata);
  mixer->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool warnedDummy = false;

}  // namespace

SdlAudioBackend::SdlAudioBackend(AudioMixer& mixer) : mixer_(mixer) {
  std::string reason;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystemUp_ = true;
    if (OpenDevice()) return;
    // Read before the subsystem is shut down, as later SDL calls may replace the message.
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  } else {
    reason = SDL_GetError();
  }
  if (!warnedDummy) {
    warnedDummy = true;
    Debug::LogWarning("Audio: no audio device could be opened (" + reason +
                      "); playing to SDL's dummy driver");
  }
  // SDL picks its driver when the audio subsystem starts, so the hint has to be set before the
  // second init.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystemUp_ = true;
    usingDummy_ = true;
    if (OpenDevice()) return;
  }
  Debug::LogError(std::string("Audio: SDL's dummy driver failed too (") + SDL_GetError() + "); sound is off");
  Close();
}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::OpenDevice() {
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = &mixer_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  // SDL may grant another rate than the one asked for. The device opens paused, so the mixer
  // learns the real rate before the first callback.
  mixer_.SetOutputRate(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioBackend::Close() {
  // The device is closed before its subsystem, which also ends the callbacks into the mixer.
  // Clearing the fields lets Close run twice without releasing anything again.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemUp_ = false;
  // Later opens should try real devices again.
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

void SdlAudioBackend::Advance(AudioMixer& mixer, float seconds) {
  if (device_ || !(seconds > 0.0f)) return;
  // Without any device, clips still have to end: run the mixer on the frame clock.
  pendingFrames_ += static_cast<double>(seconds) * mixer.outputRate();
  const int frames = static_cast<int>(std::floor(pendingFrames_));
  if (frames <= 0) return;
  pendingFrames_ -= frames;
  std::vector<float> scratch(static_cast<std::size_t>(frames) * 2);
  mixer.Render(scratch.data(), frames);
}

}  // namespace engine
