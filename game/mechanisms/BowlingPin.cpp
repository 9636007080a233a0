/*
 * Takes a pin through two one-way flags: notCollide clears when it tips over or falls, which
 * reports the win condition, and notFall clears when it has slowed down, which ends its updates.
 * LevelInit raises both flags and stands the pin up again.
 */
#include "BowlingPin.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

using engine::Vector3;

void BowlingPin::Reflect(engine::FieldTable<BowlingPin>& t) {
  t.Field("notCollide", &BowlingPin::notCollide);
  t.Field("notFall", &BowlingPin::notFall);
}

TETHERED_COMPONENT(BowlingPin)

void BowlingPin::Awake() {
  initPosition = transform()->position();
  _collider = GetComponentInChildren<engine::Collider>(true);
  rigi = GetComponent<engine::Rigidbody>();
  Messenger::AddListener(StringMgr::LevelInit, this, &BowlingPin::OnLevelInit);
}

// Removed here and not on disable, because a resting pin disables itself and must still hear
// LevelInit.
void BowlingPin::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LevelInit, this, &BowlingPin::OnLevelInit);
}

void BowlingPin::OnLevelInit(int) {
  notCollide = true;
  notFall = true;
  if (_collider) _collider->SetIsTrigger(false);
  if (rigi) {
    rigi->SetVelocity(Vector3::zero());
    rigi->SetAngularVelocity(Vector3::zero());
  }
  transform()->SetPosition(initPosition);
  // Only the position was saved, so a pin is expected to stand upright at zero rotation.
  transform()->SetRotation(engine::Quaternion::identity());
  SetEnabled(true);
}

void BowlingPin::Update() {
  if (notCollide) {
    if (Vector3::Angle(transform()->up(), Vector3::up()) > MaxTilt ||
        transform()->position().y < FallHeight) {
      notCollide = false;
      Messenger::Broadcast(StringMgr::GetWinCondition);
    }
    return;
  }
  // Reached from the frame after the fall at the earliest; a pin without a rigidbody settles right
  // then.
  if (notFall && (!rigi || rigi->velocity().magnitude() < SettleSpeed)) {
    notFall = false;
    // Lying pins drop through the floor out of the way instead of tripping the next ball.
    if (_collider) _collider->SetIsTrigger(true);
    SetEnabled(false);
  }
}
