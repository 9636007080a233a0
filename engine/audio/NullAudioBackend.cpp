/*
 * Stands in for a sound device by pulling samples from the mixer as game time passes.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace engine {

void NullAudioBackend::Advance(AudioMixer& mixer, float seconds) {
  if (!(seconds > 0.0f)) return;
  pendingFrames_ += static_cast<double>(seconds) * mixer.outputRate();
  // The fraction is carried over: 0.0101 s at 44100 Hz is 445.41 frames, so 445 are rendered now
  // and 0.41 waits.
  const int frames = static_cast<int>(std::floor(pendingFrames_));
  if (frames <= 0) return;
  pendingFrames_ -= frames;
  scratch_.resize(static_cast<std::size_t>(frames) * 2);
  mixer.Render(scratch_.data(), frames);
}

void NullAudioBackend::OnPlay(const AudioPlayRecord& record) {
  constexpr std::size_t kKeep = 4096;
  if (records_.size() >= kKeep) records_.erase(records_.begin(), records_.begin() + kKeep / 2);
  records_.push_back(record);
}

}  // namespace engine
