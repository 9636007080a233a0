/*
 * Turns a source's settings into mixer voices and keeps their ids: one in voice_ for its own clip
 * and a list in oneShots_ for layered sounds. Both go through StartVoice, which tags the voice
 * with the source's instance id, so volume changes and stops reach the whole group by owner.
 * Voices end inside the mixer without telling the source, so a stored id may be out of date.
 * Temporary sources also sit in a shared list until the frame hook collects them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/EventLog.h"
#include "engine/io/FieldTable.h"
#include "engine/io/LogValue.h"

namespace engine {
namespace {

// Allocated once and not freed, so the list stays usable while other statics are being destroyed
// at exit.
std::vector<Ref<AudioSource>>& Temporaries() {
  static auto* list = new std::vector<Ref<AudioSource>>();
  return *list;
}

// Floats such as 0.8f print as 0.800000011920929; the log keeps four decimals.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace

void AudioSource::SetVolume(float v) {
  // A non-finite value keeps the old volume. The new one reaches running one-shots too: at 0.5, a
  // one-shot with scale 0.8 plays at 0.4 before the master volume.
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : volume_;
  Audio::mixer().SetOwnerVolume(GetInstanceID(), HeardVolume());
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  Audio::mixer().SetOwnerVolume(GetInstanceID(), HeardVolume());
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, 0.01f, 3.0f) : pitch_;
  if (voice_) Audio::mixer().SetPitch(voice_, pitch_);
  for (auto id : oneShots_) Audio::mixer().SetPitch(id, pitch_);
}

void AudioSource::SetLoop(bool l) {
  loop_ = l;
  if (voice_) Audio::mixer().SetLoop(voice_, l);
}

AudioMixer::VoiceId AudioSource::StartVoice(const std::shared_ptr<AudioClip>& c, float scale, bool loopVoice,
                                            bool oneShot) {
  AudioMixer::VoiceDesc d;
  d.clip = c;
  d.owner = GetInstanceID();
  d.ownerVolume = HeardVolume();
  d.volumeScale = scale;
  d.pitch = pitch_;
  d.loop = loopVoice;
  AudioMixer::VoiceId id = Audio::mixer().Start(d);
  // A clip the mixer refuses is reported neither to the backend nor to the event log.
  if (!id) return 0;
  AudioPlayRecord rec;
  rec.clip = ToLogValue(c).get<std::string>();
  rec.source = gameObject() ? gameObject()->path() : name();
  rec.oneShot = oneShot;
  rec.volume = HeardVolume() * scale;
  Audio::backend().OnPlay(rec);
  EventLog::Write("audio", {{"clip", rec.clip},
                            {"source", rec.source},
                            {"oneShot", rec.oneShot},
                            {"volume", Rounded(rec.volume)}});
  return id;
}

void AudioSource::Play() {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + (gameObject() ? gameObject()->path() : name()) +
                      "': cannot play a disabled audio source");
    return;
  }
  // Only the source's own voice is replaced, so one-shots play on. The mixer ignores an id that
  // has already ended.
  if (voice_) Audio::mixer().Stop(voice_);
  voice_ = StartVoice(clip, 1.0f, loop_, temporary_);
}

void AudioSource::Pause() {
  if (voice_) Audio::mixer().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (voice_) Audio::mixer().SetPaused(voice_, false);
}

void AudioSource::StopVoices() {
  Audio::mixer().StopOwner(GetInstanceID());
  voice_ = 0;
  oneShots_.clear();
}

void AudioSource::Stop() { StopVoices(); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  std::string who = gameObject() ? gameObject()->path() : name();
  if (!oneShot) {
    Debug::LogWarning("AudioSource on '" + who + "': PlayOneShot was called with no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("AudioSource on '" + who + "': cannot play a disabled audio source");
    return;
  }
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
  // Forgets finished one-shots first, so the list does not grow with every sound the source has
  // ever played.
  std::erase_if(oneShots_, [](AudioMixer::VoiceId id) { return !Audio::mixer().IsAlive(id); });
  if (AudioMixer::VoiceId id = StartVoice(oneShot, scale, false, true)) oneShots_.push_back(id);
}

// Only the voice's own pause is tested, so a sound held by the mixer-wide pause still counts as
// playing. That keeps temporary objects from being collected while the listener is paused.
bool AudioSource::isPlaying() const {
  const AudioMixer& m = Audio::mixer();
  if (voice_ && m.IsAlive(voice_) && !m.IsPaused(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&m](AudioMixer::VoiceId id) { return m.IsAlive(id); });
}

float AudioSource::time() const {
  return voice_ ? static_cast<float>(Audio::mixer().Position(voice_)) : 0.0f;
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float vol) {
  if (!c) return;
  GameObject* go = GameObject::Create("One shot audio");
  go->transform()->SetPosition(position);
  auto* src = go->AddComponent<AudioSource>();
  // Set after AddComponent, so an OnEnable that runs during the add finds no clip and starts
  // nothing; the Play below is then the single start.
  src->clip = std::move(c);
  src->SetVolume(vol);
  // Must come before Play, which passes it on so that the log marks the sound as a one-shot
  // although its id is kept in voice_.
  src->temporary_ = true;
  src->Play();
  Temporaries().push_back(src);
}

void AudioSource::CollectFinishedTemporaries() {
  auto& list = Temporaries();
  // A source that is already gone only loses its list entry. One whose voice never started counts
  // as finished, so its object is destroyed on the first pass.
  std::erase_if(list, [](const Ref<AudioSource>& r) {
    AudioSource* s = r.get();
    if (!s) return true;
    if (s->isPlaying()) return false;
    Object::Destroy(s->gameObject());
    return true;
  });
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopVoices(); }

void AudioSource::OnDestroy() { StopVoices(); }

void AudioSource::Reflect(FieldTable<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
  t.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch);
  t.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
  t.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
}

TETHERED_COMPONENT(AudioSource)

}  // namespace engine
