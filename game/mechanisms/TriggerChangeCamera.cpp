#include "TriggerChangeCamera.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/CameraControl.h"
#include "game/pets/TouchMove.h"

void TriggerChangeCamera::Reflect(engine::FieldTable<TriggerChangeCamera>& t) {
  t.Field("targetCamera", &TriggerChangeCamera::targetCamera);
}

TETHERED_COMPONENT(TriggerChangeCamera)

void TriggerChangeCamera::OnTriggerEnter(engine::Collider* other) {
  // The head's own collider only: the rope and props a head carries are not the head.
  if (!other->gameObject()->GetComponent<TouchMove>()) return;
  CameraControl::Instance()->ChangeCamera(targetCamera);
}
