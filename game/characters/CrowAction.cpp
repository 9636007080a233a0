/*
 * Turns the crow's first contact with a pet into an escape flight. OnTriggerEnter picks the
 * direction once, plays the effects and broadcasts the win; from then on haveFly lets Update move
 * the crow forward.
 */
#include "CrowAction.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void CrowAction::Reflect(engine::FieldTable<CrowAction>& t) {
  t.Field("speed", &CrowAction::speed).Range(0, 100);
}

TETHERED_COMPONENT(CrowAction)

void CrowAction::Awake() { anim = GetComponentInChildren<engine::Animator>(true); }

void CrowAction::OnTriggerEnter(engine::Collider* other) {
  if (haveFly) return;
  auto* head = other->gameObject()->GetComponentInParent<TouchMove>();
  if (!head) return;
  haveFly = true;
  if (anim) anim->SetTrigger("FlyTrigger");
  // The 3 units of lift make the crow climb from a pet at its own height: with the pet 4 units
  // behind, (0, 3, 4) normalises to (0, 0.6, 0.8).
  const engine::Vector3 away =
      transform()->position() + engine::Vector3::up() * 3.0f - head->transform()->position();
  transform()->SetLocalRotation(engine::Quaternion::LookRotation(away));
  if (auto* audio = AudioPlayControl::Instance()) audio->PlayClipOnce(audio->CrowAudio);
  Messenger::Broadcast(StringMgr::GetWinCondition);
}

void CrowAction::Update() {
  if (!haveFly) return;
  transform()->Translate(transform()->forward() * (speed * engine::Time::deltaTime), engine::Space::World);
}
