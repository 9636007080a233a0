/*
 * Forwards the listener's static volume, pause and mute to the mixer returned by Audio::mixer(),
 * which holds the state, so no AudioListener instance is needed to read or change them.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/io/ComponentRegistry.h"

namespace engine {

float AudioListener::volume() { return Audio::mixer().masterVolume(); }
void AudioListener::SetVolume(float v) { Audio::mixer().SetMasterVolume(v); }
bool AudioListener::pause() { return Audio::mixer().paused(); }
void AudioListener::SetPause(bool paused) { Audio::mixer().SetPaused(paused); }
bool AudioListener::mute() { return Audio::mixer().muted(); }
void AudioListener::SetMute(bool muted) { Audio::mixer().SetMuted(muted); }

TETHERED_COMPONENT(AudioListener)

}  // namespace engine
