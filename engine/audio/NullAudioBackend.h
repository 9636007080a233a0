#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// No device: the mixer runs on the frame clock (so clips end on time in game seconds) and its
// output is dropped; starts are recorded.
class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  void Advance(AudioMixer& mixer, float seconds) override;
  void OnPlay(const AudioPlayRecord& record) override;

  // The most recent starts (the oldest are dropped past a few thousand).
  const std::vector<AudioPlayRecord>& records() const { return records_; }
  void ClearRecords() { records_.clear(); }

 private:
  std::vector<AudioPlayRecord> records_;
  std::vector<float> scratch_;
  double pendingFrames_ = 0.0;
};

}  // namespace engine
