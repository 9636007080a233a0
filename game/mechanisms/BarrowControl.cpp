/*
 * Keeps count of the held handles through the LockHead and UnlockHead messages. Once all are held,
 * the barrow gets a SimapleMove and its body is freed; losing one takes that component away again.
 * MoveScarecrows hands out the children of Scarecrows one at a time and freezes the barrow when
 * none is left.
 */
#include "BarrowControl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/pets/LockObjectBase.h"

void BarrowControl::Reflect(engine::FieldTable<BarrowControl>& t) {
  t.Field("hands", &BarrowControl::hands);
  t.Field("Scarecrows", &BarrowControl::Scarecrows);
}

TETHERED_COMPONENT(BarrowControl)

void BarrowControl::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  if (rigi) rigi->SetIsKinematic(true);
  Messenger::AddListener(StringMgr::LockHead, this, &BarrowControl::OnHeadLock);
  Messenger::AddListener(StringMgr::UnlockHead, this, &BarrowControl::OnHeadUnlock);
}

void BarrowControl::OnDisable() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &BarrowControl::OnHeadLock);
  Messenger::RemoveListener(StringMgr::UnlockHead, this, &BarrowControl::OnHeadUnlock);
}

// Foreign objects and repeated locks are dropped, so comparing sizes is enough as long as hands
// lists each handle once. With two handles the first lock stops at 1 of 2 and the second starts
// the steering.
void BarrowControl::OnHeadLock(LockObjectBase* lockObj, TouchMove*) {
  if (!lockObj || std::find(hands.begin(), hands.end(), lockObj) == hands.end() ||
      std::find(lockedHands.begin(), lockedHands.end(), lockObj) != lockedHands.end())
    return;
  lockedHands.emplace_back(lockObj);
  if (lockedHands.size() != hands.size()) return;
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  gameObject()->AddComponent<SimapleMove>()->SetForceRate(kSteerForceRate);
  if (rigi) rigi->SetIsKinematic(false);
}

void BarrowControl::OnHeadUnlock(LockObjectBase* lockObj) {
  auto held = std::find(lockedHands.begin(), lockedHands.end(), lockObj);
  if (!lockObj || held == lockedHands.end()) return;
  lockedHands.erase(held);
  // Only the steering goes; the body stays non-kinematic.
  if (auto* steer = GetComponent<SimapleMove>()) DestroyImmediate(steer);
}

void BarrowControl::MoveScarecrows(engine::Transform* target) {
  if (!Scarecrows || !target) return;
  engine::Transform* crows = Scarecrows->transform();
  if (crows->childCount() > 0) {
    engine::Transform* crow = crows->GetChild(0);
    crow->SetParent(nullptr, true);
    crow->SetRotation(engine::Quaternion::LookRotation(-engine::Vector3::right()));
    crow->SetPosition(target->position());
  }
  // Counted again after the detachment above, so delivering the last scarecrow stops the barrow in
  // the same call.
  if (crows->childCount() == 0) {
    if (rigi) rigi->SetIsKinematic(true);
    if (auto* steer = GetComponent<SimapleMove>()) steer->SetEnabled(false);
  }
}
