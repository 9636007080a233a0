/*
 * Compares the type of an entering head with suitType and, on a match, plays CatchClip and
 * deactivates its own object.
 */
#include "TriggerDisable.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayControl.h"
#include "game/pets/TouchMove.h"

void TriggerDisable::Reflect(engine::FieldTable<TriggerDisable>& t) {
  t.Field("suitType", &TriggerDisable::suitType);
}

TETHERED_COMPONENT(TriggerDisable)

void TriggerDisable::OnTriggerEnter(engine::Collider* other) {
  const TouchMove* head = other->gameObject()->GetComponent<TouchMove>();
  // With suitType Dog, a cat's head or an object without TouchMove changes nothing here.
  if (!head || head->selfType != suitType) return;
  AudioPlayControl* audio = AudioPlayControl::Instance();
  audio->PlayClipOnce(audio->CatchClip);
  gameObject()->SetActive(false);
}
