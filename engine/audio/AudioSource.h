#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Vector3.h"

namespace engine {

// Plays clips through the mixer. Play restarts the source's clip from the start (even when it
// already plays it); PlayOneShot layers a clip on top without touching the source's own clip.
// Every start is written to the event log ("audio": clip, source, oneShot, volume). Sounds stop
// when the source is disabled or its object deactivated or destroyed.
class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // kept within 0.01..3
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  bool mute() const { return mute_; }
  void SetMute(bool m);

  void Play();
  void Pause();
  void UnPause();
  // Stops the source's clip and its one-shots.
  void Stop();
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  // True while the clip or a one-shot of this source is heard (a paused clip is not).
  bool isPlaying() const;
  // Seconds into the source's clip.
  float time() const;

  // Plays `clip` once on a temporary "One shot audio" object at `position`, removed when done.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<AudioSource>& t);

  // Frame hook: removes temporary one-shot objects whose sound has ended.
  static void CollectFinishedTemporaries();

 private:
  AudioMixer::VoiceId StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool loop, bool oneShot);
  float HeardVolume() const { return mute_ ? 0.0f : volume_; }
  void StopVoices();

  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool temporary_ = false;
  AudioMixer::VoiceId voice_ = 0;
  std::vector<AudioMixer::VoiceId> oneShots_;
};

}  // namespace engine
