#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/core/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// The game's sounds. A channel sound (PlayClip) plays on this object's own source and cuts off the
// one before; a one-shot (PlayClipOnce) gets a source of its own at the main camera, so one-shots
// overlap each other and the channel.
class AudioPlayControl : public Singleton<AudioPlayControl> {
 public:
  TETHERED_BASE(Singleton<AudioPlayControl>);
  static void Reflect(engine::FieldTable<AudioPlayControl>& t);

  using Clip = std::shared_ptr<engine::AudioClip>;
  Clip CrowAudio;
  Clip CoinAudio;
  Clip CleanUpAudio;
  Clip StropArriveAudio;
  Clip GrassAudio;
  Clip FillBalloonAudio;
  Clip outFireClip;
  Clip ChickShoutClip;
  Clip DuckShoutClip;
  Clip CatchClip;
  Clip CatShoutClip;
  Clip DogShoutClip;

  engine::Ref<engine::AudioSource> audioSource;

  // Plays `clip` from its start on the channel, even when it is the one playing. An empty clip
  // plays nothing.
  void PlayClip(const Clip& clip);
  void PlayClipOnce(const Clip& clip);
  void PauseClip();

  void Awake() override;
};
