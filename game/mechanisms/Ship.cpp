#include "Ship.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

void Ship::Reflect(engine::FieldTable<Ship>& t) { t.Field("rigi", &Ship::rigi); }

TETHERED_COMPONENT(Ship)

void Ship::Awake() {
  if (!rigi) rigi = GetComponent<engine::Rigidbody>();
}

void Ship::OnEnable() { Messenger::AddListener(StringMgr::BouthLock, this, &Ship::OnBouthLock); }

void Ship::OnDisable() { Messenger::RemoveListener(StringMgr::BouthLock, this, &Ship::OnBouthLock); }

void Ship::AddForce() {
  if (rigi) rigi->AddForce(transform()->forward() * kStrokeForce);
}

void Ship::OnBouthLock() {
  if (!rigi) {
    engine::Debug::Log("ship 脚本中rigi报空");
    return;
  }
  rigi->SetIsKinematic(false);
  if (engine::Transform* obstacle = transform()->Find("Obstacle")) obstacle->gameObject()->SetActive(false);
  StartCoroutine(HideHint());
}

engine::Coroutine Ship::HideHint() {
  co_await engine::WaitForSeconds{kHintSeconds};
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Default);
}

void Ship::LateUpdate() {
  if (!rigi) return;
  engine::Vector3 v = rigi->velocity();
  if (v.magnitude() > kMaxSpeed) rigi->SetVelocity(v.normalized() * kMaxSpeed);
}
