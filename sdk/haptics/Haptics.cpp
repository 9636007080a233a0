/*
 * Plays rumble pulses on one SDL haptic device held in state shared by the whole process.
 * UseSdlDevice opens the device and UseNoDevice lets it go; pulses can be asked for in either
 * case.
 */
#include "sdk/haptics/Haptics.h"

#include <string>

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/io/EventLog.h"

namespace sdk {
namespace {

struct HapticState {
  bool enabled = true;
  bool subsystemUp = false;
  SDL_Haptic* device = nullptr;
};

// The state is not freed, so calls made during static destruction still find it.
HapticState& H() {
  static auto* s = new HapticState();
  return *s;
}

void Pulse(const char* type, float strength, Uint32 milliseconds) {
  HapticState& h = H();
  if (!h.enabled) return;
  // Logged before the device is tried, so a failed pulse has its line too.
  engine::EventLog::Write("haptic", {{"type", type}});
  if (h.device && SDL_HapticRumblePlay(h.device, strength, milliseconds) != 0)
    engine::Debug::LogWarning(std::string("Haptics: the pulse failed (") + SDL_GetError() + ")");
}

}  // namespace

void Haptics::Selection() { Pulse("selection", 0.3f, 15); }
void Haptics::Vibrate() { Pulse("vibrate", 1.0f, 400); }

bool Haptics::enabled() { return H().enabled; }
void Haptics::SetEnabled(bool value) { H().enabled = value; }
bool Haptics::hasDevice() { return H().device != nullptr; }

bool Haptics::UseSdlDevice() {
  // Letting go first keeps SDL's counted init and quit calls paired when this is called twice.
  UseNoDevice();
  HapticState& h = H();
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
  h.subsystemUp = true;
  for (int i = 0; i < SDL_NumHaptics() && !h.device; ++i) {
    SDL_Haptic* d = SDL_HapticOpen(i);
    if (!d) continue;
    // A device that cannot rumble is closed and the next index tried.
    if (SDL_HapticRumbleSupported(d) == SDL_TRUE && SDL_HapticRumbleInit(d) == 0)
      h.device = d;
    else
      SDL_HapticClose(d);
  }
  if (!h.device) UseNoDevice();
  return h.device != nullptr;
}

void Haptics::UseNoDevice() {
  HapticState& h = H();
  // The device has to be closed while its subsystem is still up.
  if (h.device) SDL_HapticClose(h.device);
  h.device = nullptr;
  if (h.subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  h.subsystemUp = false;
}

}  // namespace sdk
