/*
 * Gathers the engine modules' registration calls in one function, so a program sets up physics,
 * ropes, particles, effects, animation, audio, cameras and user interface with a single call
 * before it loads a scene.
 */
#include "game/boot/GameBoot.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rope/RopeComponents.h"
#include "engine/ui/UiComponents.h"

void RegisterGameComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRopeComponents();
  engine::RegisterParticleComponents();
  engine::RegisterFxComponents();
  engine::RegisterAnimComponents();
  engine::RegisterAudioComponents();
  engine::RegisterCameraComponents();
  engine::RegisterUiComponents();
}
