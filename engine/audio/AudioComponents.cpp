#include "engine/audio/AudioComponents.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/Resources.h"

namespace engine {

void RegisterAudioComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<AudioClip>({".wav"}, [](const std::string&, const std::string& file) {
    return std::shared_ptr<Asset>(AudioClip::LoadFile(file));
  });
  // Audio keeps its own time: it plays on while the game's time scale is 0.
  PlayerLoop::AddHook(FrameStage::EndOfFrame, 50, [] {
    Audio::Advance(Time::unscaledDeltaTime);
    AudioSource::CollectFinishedTemporaries();
  });
}

}  // namespace engine
