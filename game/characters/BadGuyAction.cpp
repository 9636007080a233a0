/*
 * Runs a single catch: the trigger records the boy, freezes his body, turns him round and starts
 * the swing, and a coroutine calls his BeHit when the swing's wait is over. BeHit then plays his
 * fall and ends the level.
 */
#include "BadGuyAction.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AnimatorWaits.h"
#include "game/characters/BoyAction.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

void BadGuyAction::Reflect(engine::FieldTable<BadGuyAction>&) {}

TETHERED_COMPONENT(BadGuyAction)

void BadGuyAction::Awake() { anim = GetComponentInChildren<engine::Animator>(true); }

void BadGuyAction::OnTriggerEnter(engine::Collider* other) {
  // A second entry would start another swing and another BeHit.
  if (theBoy) return;
  // Only the boy's own collider: a child collider of his (a held ball, a swim ring) is not him.
  auto* boy = other->gameObject()->GetComponent<BoyAction>();
  if (!boy) return;
  theBoy = boy;
  // A kinematic body no longer reacts to forces or pushes, so he stays put during the swing.
  if (auto* body = other->gameObject()->GetComponentInParent<engine::Rigidbody>()) body->SetIsKinematic(true);
  boy->transform()->LookAt(transform()->position());
  if (anim) anim->SetTrigger("Hit");
  StartCoroutine(HitTheBoy());
  Messenger::Broadcast(StringMgr::BouthDeathLock);
}

engine::Coroutine BadGuyAction::HitTheBoy() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForSeconds{UpcomingClipCount(anim.get())};
  if (theBoy) theBoy->BeHit();
}
