#include "game/boot/GameBoot.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/fx/FxComponents.h"

void RegisterGameComponents() {
  engine::RegisterFxComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
}
