/*
 * Drives an animal from the speed of its rigid body. Update compares that speed with WalkSpeed and
 * either shows the walk or brings the body to rest; LateUpdate then caps the speed and turns the
 * object along its horizontal direction of travel. The game start message puts up a hint bubble,
 * and the first walking movement during play takes it down, once.
 */
#include "AnimalAction.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

using engine::Vector3;

void AnimalAction::Reflect(engine::FieldTable<AnimalAction>& t) {
  t.Field("selfType", &AnimalAction::selfType);
  t.Field("hintSprite", &AnimalAction::hintSprite);
}

TETHERED_COMPONENT(AnimalAction)

void AnimalAction::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  anim = GetComponent<engine::Animator>();
  if (anim) anim->SetFloat("AnimalType", static_cast<float>(static_cast<std::int32_t>(selfType)));
  Messenger::AddListener(StringMgr::GameStart, this, &AnimalAction::OnGameStart);
}

void AnimalAction::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &AnimalAction::OnGameStart);
}

void AnimalAction::OnGameStart() {
  Messenger::Broadcast(StringMgr::otherHintBroadcast, gameObject(), hintSprite);
}

void AnimalAction::Update() {
  GameControl* gc = GameControl::Instance();
  if (!gc || gc->gameProcess != GameProcess::InGame || !rigi) return;
  if (rigi->velocity().magnitude() > WalkSpeed) {
    if (anim) anim->SetBool("Walk", true);
    if (!haveHideHint) {
      haveHideHint = true;
      Messenger::Broadcast(StringMgr::otherHideHint, gameObject());
    }
  } else {
    rigi->SetVelocity(Vector3::zero());
    if (anim) anim->SetBool("Walk", false);
  }
}

void AnimalAction::LateUpdate() {
  if (!rigi) return;
  Vector3 v = rigi->velocity();
  if (v.magnitude() > GameSetting::MaxSpd) rigi->SetVelocity(v.normalized() * GameSetting::MaxSpd);
  // Dropping the vertical part keeps a falling animal upright. With nothing left there is no
  // direction to face, so the rotation stays.
  Vector3 flat = Vector3::ProjectOnPlane(rigi->velocity(), Vector3::up());
  if (flat == Vector3::zero()) return;
  // At 60 frames per second this is 30 / 60 = 0.5, half of the remaining turn; frames longer than
  // 1/30 second turn fully.
  const float t = std::clamp(engine::Time::deltaTime * TurnRate, 0.0f, 1.0f);
  transform()->SetRotation(
      engine::Quaternion::Slerp(transform()->rotation(), engine::Quaternion::LookRotation(flat), t));
}
