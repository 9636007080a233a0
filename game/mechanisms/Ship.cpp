#include "Ship.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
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
  if (!rigi) return;
  rigi->AddForce(transform()->forward() * kStrokeForce);
  if (rigi->mass() > 0) pendingStroke_ += kStrokeForce * engine::Time::fixedDeltaTime / rigi->mass();
}

void Ship::FixedUpdate() {
  if (!rigi || rigi->isKinematic()) {
    afloat_ = false;
    return;
  }
  // The pets sit in the boat, so their pushes on the oars and the hull must not carry it: what
  // the last step moved it beyond its own speed (sideways drift too) is taken back, and no speed
  // ahead is kept beyond what the strokes gave.
  const engine::Vector3 ahead = transform()->forward();
  engine::Vector3 at = rigi->position();
  if (afloat_) {
    const float moved = engine::Vector3::Dot(at - lastPosition_, ahead);
    const engine::Vector3 kept = lastPosition_ + ahead * std::clamp(moved, 0.0f, allowedStep_);
    // Setting the pose teleports the body: only when something did push it.
    if ((kept - at).sqrMagnitude() > 1e-12f) rigi->SetPosition(kept);
    at = kept;
  }
  const float along = std::clamp(engine::Vector3::Dot(rigi->velocity(), ahead), 0.0f, strokeSpeed_);
  rigi->SetVelocity(ahead * along);
  const float water = std::clamp(1.0f - rigi->drag() * engine::Time::fixedDeltaTime, 0.0f, 1.0f);
  strokeSpeed_ = std::min(along * water + pendingStroke_, kMaxSpeed);
  pendingStroke_ = 0;
  allowedStep_ = strokeSpeed_ * engine::Time::fixedDeltaTime;
  lastPosition_ = at;
  afloat_ = true;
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
