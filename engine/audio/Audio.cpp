/*
 * Keeps one mixer for the whole process and swaps the backend it plays to, leaving the mixer in
 * place.
 */
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"

namespace engine {
namespace {

struct AudioState {
  AudioMixer mixer;
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
};

// Created on first use and never deleted, so it stays usable while other static objects are
// destroyed at exit.
AudioState& A() {
  static auto* s = new AudioState();
  return *s;
}

}  // namespace

AudioMixer& Audio::mixer() { return A().mixer; }
AudioBackend& Audio::backend() { return *A().backend; }

void Audio::UseNullBackend() {
  // The old backend (a device) goes first, so nothing pulls from the mixer meanwhile.
  A().backend.reset();
  A().backend = std::make_unique<NullAudioBackend>();
}

bool Audio::UseSdlBackend() {
  A().backend.reset();
  auto sdl = std::make_unique<SdlAudioBackend>(A().mixer);
  // Asked before the move empties sdl; the backend is installed even when this is false.
  const bool ok = sdl->opened();
  A().backend = std::move(sdl);
  return ok;
}

void Audio::Advance(float seconds) { A().backend->Advance(A().mixer, seconds); }

void Audio::Shutdown() {
  UseNullBackend();
  A().mixer.StopAll();
  A().mixer.SetMasterVolume(1.0f);
  A().mixer.SetPaused(false);
  A().mixer.SetMuted(false);
}

}  // namespace engine
