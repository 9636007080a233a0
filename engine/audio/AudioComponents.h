#pragma once

namespace engine {

// Installs the WAV clip loader (".wav") (the audio components register themselves) and the
// end-of-frame hook that runs the frame-clocked mixer and removes finished one-shot objects. Safe to call
// more than once.
void RegisterAudioComponents();

}  // namespace engine
