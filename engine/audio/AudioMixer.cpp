/*
 * Keeps the list of playing voices and sums them into interleaved stereo floats. The game side
 * adds and changes voices by id or owner, while Render walks the list, resamples each clip to the
 * output rate, applies the gains and removes voices that have ended. Voices, settings and the
 * frame counter share one non-recursive mutex, so a method that holds it must not call another
 * that locks it. Ids count upwards, so the id of an ended voice simply finds nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Pitch is kept positive and within the range sources allow; reverse play is not supported.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.01f, 3.0f) : 1.0f; }
}  // namespace

// Takes no lock itself, so the caller must hold mutex_. The pointer is good only until the lock is
// released or voices_ changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// Returns 0 for a missing or empty clip. Real ids start at 1, so callers can use 0 to mean no
// voice, and Render can read the clip without testing it again.
AudioMixer::VoiceId AudioMixer::Start(const VoiceDesc& desc) {
  if (!desc.clip || desc.clip->samples() == 0 || desc.clip->channels < 1) return 0;
  std::lock_guard lock(mutex_);
  Voice v{++nextId_, desc, 0.0};
  v.desc.pitch = ClampPitch(desc.pitch);
  // Seconds become clip frames, so 0.5 s at 44100 Hz starts at frame 22050. A start past the end
  // is held at the end, where a looping voice wraps to the beginning and any other is dropped by
  // the next unpaused Render.
  v.position =
      std::clamp(desc.startSeconds * desc.clip->frequency, 0.0, static_cast<double>(desc.clip->samples()));
  voices_.push_back(std::move(v));
  return nextId_;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::StopOwner(int owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [owner](const Voice& v) { return v.desc.owner == owner; });
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::SetOwnerVolume(int owner, float volume) {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.desc.owner == owner) v.desc.ownerVolume = volume;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->desc.pitch = ClampPitch(pitch);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->desc.loop = loop;
}

bool AudioMixer::IsAlive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->paused;
}

double AudioMixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? v->position / v->desc.clip->frequency : 0.0;
}

std::size_t AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioMixer::SetMasterVolume(float v) {
  std::lock_guard lock(mutex_);
  master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool AudioMixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

bool AudioMixer::muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void AudioMixer::SetOutputRate(int rate) {
  std::lock_guard lock(mutex_);
  if (rate > 0) outputRate_ = rate;
}

int AudioMixer::outputRate() const {
  std::lock_guard lock(mutex_);
  return outputRate_;
}

std::uint64_t AudioMixer::framesRendered() const {
  std::lock_guard lock(mutex_);
  return framesRendered_;
}

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  // Counted even while paused, so the counter follows the output and not the progress of the
  // voices.
  framesRendered_ += static_cast<std::uint64_t>(frames);
  if (paused_) return;

  for (auto& v : voices_) {
    if (v.paused) continue;
    const AudioClip& clip = *v.desc.clip;
    const int ch = clip.channels;
    const std::size_t n = static_cast<std::size_t>(clip.samples());
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output steps by 0.5,
    // so every second sample is interpolated halfway between two clip frames.
    const double step = static_cast<double>(clip.frequency) * v.desc.pitch / outputRate_;
    const float gain = muted_ ? 0.0f : master_ * v.desc.ownerVolume * v.desc.volumeScale;
    const float* d = clip.data.data();
    for (int f = 0; f < frames; ++f) {
      if (v.position >= static_cast<double>(n)) {
        if (!v.desc.loop) break;
        // Keeping the remainder avoids a jump at the seam: position 100.5 in a 100-frame clip
        // continues at 0.5.
        v.position = std::fmod(v.position, static_cast<double>(n));
      }
      const std::size_t i0 = static_cast<std::size_t>(v.position);
      const float t = static_cast<float>(v.position - static_cast<double>(i0));
      // After the last frame comes the first when looping, silence otherwise.
      const float* s0 = d + i0 * static_cast<std::size_t>(ch);
      const float* s1 = i0 + 1 < n ? s0 + ch : (v.desc.loop ? d : nullptr);
      // A mono clip feeds its one channel to both sides; channels past the second are not mixed.
      const int right = ch > 1 ? 1 : 0;
      const float l = s0[0] + ((s1 ? s1[0] : 0.0f) - s0[0]) * t;
      const float r = s0[right] + ((s1 ? s1[right] : 0.0f) - s0[right]) * t;
      out[2 * f] += l * gain;
      out[2 * f + 1] += r * gain;
      v.position += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return !v.desc.loop && v.position >= static_cast<double>(v.desc.clip->samples());
  });
  // Limits the sum and not each voice: 0.7 and 0.6 add up to 1.3 and come out as 1.0.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
