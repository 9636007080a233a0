/*
 * Routes sounds two ways: PlayClip and PauseClip share the one source that Awake creates, while
 * PlayClipOnce bypasses it and needs only a clip. An empty clip is ignored on both routes.
 */
#include "AudioPlayControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

// Only the clips are listed; audioSource is left out because Awake makes it at run time.
void AudioPlayControl::Reflect(engine::FieldTable<AudioPlayControl>& t) {
  t.Field("CrowAudio", &AudioPlayControl::CrowAudio);
  t.Field("CoinAudio", &AudioPlayControl::CoinAudio);
  t.Field("CleanUpAudio", &AudioPlayControl::CleanUpAudio);
  t.Field("StropArriveAudio", &AudioPlayControl::StropArriveAudio);
  t.Field("GrassAudio", &AudioPlayControl::GrassAudio);
  t.Field("FillBalloonAudio", &AudioPlayControl::FillBalloonAudio);
  t.Field("outFireClip", &AudioPlayControl::outFireClip);
  t.Field("ChickShoutClip", &AudioPlayControl::ChickShoutClip);
  t.Field("DuckShoutClip", &AudioPlayControl::DuckShoutClip);
  t.Field("CatchClip", &AudioPlayControl::CatchClip);
  t.Field("CatShoutClip", &AudioPlayControl::CatShoutClip);
  t.Field("DogShoutClip", &AudioPlayControl::DogShoutClip);
}

TETHERED_COMPONENT(AudioPlayControl)

void AudioPlayControl::Awake() {
  auto* source = gameObject()->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->SetLoop(false);
  audioSource = source;
}

void AudioPlayControl::PlayClip(const Clip& clip) {
  // Until Awake has run there is no channel source, and a request is dropped rather than queued.
  if (!clip || !audioSource) return;
  if (audioSource->clip != clip) audioSource->clip = clip;
  audioSource->Play();
}

void AudioPlayControl::PlayClipOnce(const Clip& clip) {
  if (!clip) return;
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the sound is placed at the world origin.
  const engine::Vector3 at = cam ? cam->transform()->position() : engine::Vector3{};
  engine::AudioSource::PlayClipAtPoint(clip, at);
}

void AudioPlayControl::PauseClip() {
  // Only the channel pauses; one-shots already started play on.
  if (audioSource) audioSource->Pause();
}
