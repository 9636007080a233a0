/*
 * Counts the dirt patches once at creation, then counts that number down on each DirtClean message
 * and plays the effect and sound when it reaches zero. Patches created later are not in the count.
 */
#include "DirtCleanCheck.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/DirtAction.h"

TETHERED_COMPONENT(DirtCleanCheck)

void DirtCleanCheck::Awake() {
  dirtsCount = static_cast<int>(engine::FindObjectsOfType<DirtAction>().size());
  vfx = GetComponentInChildren<engine::ParticleSystem>(true);
  // Stopped here so that an effect set to play by itself stays quiet until the last patch is gone.
  if (vfx) vfx->Stop();
  Messenger::AddListener(StringMgr::DirtClean, this, &DirtCleanCheck::OnDirtClean);
}

void DirtCleanCheck::OnDisable() {
  Messenger::RemoveListener(StringMgr::DirtClean, this, &DirtCleanCheck::OnDirtClean);
}

void DirtCleanCheck::OnDirtClean() {
  // With 3 patches, the first two messages leave 2 and 1 and return; the third leaves 0 and
  // celebrates.
  if (--dirtsCount > 0) return;
  if (vfx) vfx->Play();
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->CleanUpAudio);
}
