#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Sums the playing voices into the stereo output. The device thread (SDL) or the frame clock
// (null backend) pulls samples with Render; the game starts, stops and adjusts voices. Every call
// takes the mixer's lock, so both sides may call at any time.
class AudioMixer {
 public:
  using VoiceId = std::uint64_t;

  struct VoiceDesc {
    std::shared_ptr<const AudioClip> clip;
    int owner = 0;             // instance id of the AudioSource (0 for none)
    float ownerVolume = 1.0f;  // the source's volume (0 when muted); follows SetOwnerVolume
    float volumeScale = 1.0f;  // this voice's own factor (PlayOneShot's volumeScale)
    float pitch = 1.0f;
    bool loop = false;
    double startSeconds = 0.0;
  };

  VoiceId Start(const VoiceDesc& desc);
  void Stop(VoiceId id);
  void StopOwner(int owner);
  void StopAll();
  void SetPaused(VoiceId id, bool paused);
  void SetOwnerVolume(int owner, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);

  // Started and not yet finished (paused voices count; they can resume).
  bool IsAlive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Seconds into the voice's clip; 0 once it is gone.
  double Position(VoiceId id) const;
  std::size_t voiceCount() const;

  // Master volume and pause (the listener's); a paused mixer outputs silence and holds its voices.
  void SetMasterVolume(float v);
  float masterVolume() const;
  void SetPaused(bool paused);
  bool paused() const;
  // Mute (the listener's): silence while the voices play on and end on time, unlike a pause.
  void SetMuted(bool muted);
  bool muted() const;

  void SetOutputRate(int rate);
  int outputRate() const;
  // Mixes `frames` stereo frames (interleaved L, R) into `out`, overwriting it, and advances
  // the voices. Finished voices are dropped.
  void Render(float* out, int frames);
  std::uint64_t framesRendered() const;

 private:
  struct Voice {
    VoiceId id;
    VoiceDesc desc;
    double position;  // in clip frames
    bool paused = false;
  };
  const Voice* Find(VoiceId id) const;
  Voice* Find(VoiceId id);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 0;
  int outputRate_ = 44100;
  float master_ = 1.0f;
  bool paused_ = false;
  bool muted_ = false;
  std::uint64_t framesRendered_ = 0;
};

}  // namespace engine
