#pragma once

namespace engine {

// Registers AudioSource and AudioListener, the WAV clip loader (".wav") and the end-of-frame
// hook that runs the frame-clocked mixer and removes finished one-shot objects. Safe to call more
// than once.
void RegisterAudioComponents();

}  // namespace engine
