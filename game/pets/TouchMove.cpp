#include "TouchMove.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/ShakeControl.h"
#include "game/core/StringMgr.h"
#include "game/pets/LockObjectBase.h"

using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

namespace {

// Held in place, turning only about the vertical axis.
constexpr auto kHeldInPlace = static_cast<RigidbodyConstraints>(94);
// May move but not turn.
constexpr auto kNoTurn = static_cast<RigidbodyConstraints>(112);
// Free to move, upright, turning about the vertical axis.
constexpr auto kFree = static_cast<RigidbodyConstraints>(80);

constexpr float kHeldAngularDrag = 0.15f;
constexpr float kFreeAngularDrag = 0.05f;
constexpr float kShoutUpImpulse = 20.0f;
constexpr float kMowRadius = 0.3f;
constexpr float kStalkFallSeconds = 0.6f;
constexpr float kShakeInterval = 0.1f;

// The rotation's part about the vertical axis.
Quaternion Upright(Quaternion q) {
  q.x = 0;
  q.z = 0;
  return q.normalized();
}

bool InPlay() {
  GameControl* gc = GameControl::Instance();
  return gc && gc->gameProcess == GameProcess::InGame;
}

// Grass levels come with a grass controller; it is found by its registered name so the head does
// not depend on the mechanism that owns it.
bool SceneHasGrassController() {
  const engine::ComponentType* type = engine::ComponentRegistry::Find(std::string("GrassControl"));
  if (!type) return false;
  bool found = false;
  engine::Lifecycle::ForEach([&](engine::Component* c) {
    if (found || std::type_index(typeid(*c)) != type->type) return;
    found = c->gameObject() && c->gameObject()->activeInHierarchy() && !c->destroyRequested();
  });
  return found;
}

}  // namespace

void TouchMove::Reflect(engine::FieldTable<TouchMove>& t) {
  t.Field("selfType", &TouchMove::selfType);
  t.Field("otherHead", &TouchMove::otherHead);
  t.Field("shoutVfx", &TouchMove::shoutVfx);
}

TETHERED_COMPONENT(TouchMove)

void TouchMove::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  lockCD.SetFinish();
}

void TouchMove::Start() { grassLevel = SceneHasGrassController(); }

void TouchMove::OnEnable() { Messenger::AddListener(StringMgr::BouthLock, this, &TouchMove::OnUseOtherMove); }

void TouchMove::OnDisable() {
  Messenger::RemoveListener(StringMgr::BouthLock, this, &TouchMove::OnUseOtherMove);
}

void TouchMove::Update() {
  if (!InPlay()) return;
  lockCD.OnUpdate(engine::Time::deltaTime);
  if (grassLevel && selfType == CatOrDog::Cat) MowWheat();
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) ShoutUp();
}

void TouchMove::LateUpdate() {
  if (rigi) {
    Vector3 v = rigi->velocity();
    if (v.sqrMagnitude() > GameSetting::MaxSpd * GameSetting::MaxSpd)
      rigi->SetVelocity(Vector3::ClampMagnitude(v, GameSetting::MaxSpd));
  }
  if (!isLocked_) {
    Quaternion q = transform()->localRotation();
    // Setting the pose teleports the body: only when it actually leans.
    if (q.x != 0 || q.z != 0) transform()->SetLocalRotation(Upright(q));
  }
}

void TouchMove::MowWheat() {
  if (!otherHead) return;
  const Vector3 from = transform()->position();
  const Vector3 to = otherHead->transform()->position();
  const float distance = Vector3::Distance(from, to);
  if (distance <= 0) return;
  // Stalks are triggers, so the rope slides through the field: the sweep must see triggers.
  hits = engine::Physics::SphereCastAll(from, kMowRadius, (to - from) / distance, distance,
                                        engine::LayerMask::GetMask("Wheat"),
                                        engine::QueryTriggerInteraction::Collide);
  for (const engine::RaycastHit& hit : hits) {
    engine::Collider* stalk = hit.collider;
    if (!stalk) continue;
    stalk->SetEnabled(false);
    engine::GameObject* stalkObject = stalk->gameObject();
    engine::Transform* t = stalkObject->transform();
    t->SetParent(nullptr);
    engine::Ref<engine::GameObject> hide = stalkObject;
    // The stalk falls over and vanishes even if the cat's head is gone by then.
    engine::Tween::Rotate(t, Vector3{0, 0, 90}, kStalkFallSeconds).SetLink(stalkObject).OnComplete([hide] {
      if (hide) hide->SetActive(false);
    });
  }
}

void TouchMove::ShoutUp() {
  UnlockHead();
  if (rigi) rigi->AddForce(Vector3::up() * kShoutUpImpulse, engine::ForceMode::Impulse);
}

void TouchMove::OnTriggerEnter(engine::Collider* other) {
  if (isLocked_ || !lockCD.IsFinish || !other->CompareTag(StringMgr::Tags::LockObject)) return;
  lockObject = other->GetComponentInParent<LockObjectBase>();
  LockObjectBase* target = lockObject;
  if (target && (target->suitHead == CatOrDog::Default || target->suitHead == selfType))
    Messenger::Broadcast(StringMgr::LockHead, target, this);
}

void TouchMove::LockHead(bool lockTrue) {
  isLocked_ = true;
  acceptedTarget_ = lockObject;
  if (LockObjectBase* target = lockObject) target->otherHead = otherHead;
  if (lockTrue) FreezeHead(false);
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClipOnce(audio->CatchClip);
  if (ShakeControl* shake = ShakeControl::Instance()) shake->LightShake();
}

void TouchMove::UnlockHead() {
  // Only a target that accepted this head hears that it is left: the last target touched without
  // being accepted (a wrong-head target, say) must not take back what it never counted.
  LockObjectBase* accepted = acceptedTarget_;
  Messenger::Broadcast(StringMgr::UnlockHead, accepted);
  isLocked_ = false;
  // The other-head link belongs to the head that accepted it; another head's touch leaves it.
  if (accepted) accepted->otherHead = nullptr;
  acceptedTarget_ = nullptr;
  lockObject = nullptr;
  lockCD.ReStart();
  FreeHead();
}

void TouchMove::TryUnlockHead() {
  if (isLocked_ && !deathLock && !isOtherMoving) UnlockHead();
}

void TouchMove::FreezeHead(bool allFreeze) {
  if (!rigi) return;
  rigi->SetConstraints(allFreeze ? kNoTurn : kHeldInPlace);
  rigi->SetAngularDrag(kHeldAngularDrag);
}

void TouchMove::FreeHead() {
  transform()->SetLocalRotation(Upright(transform()->localRotation()));
  if (!rigi) return;
  rigi->SetConstraints(kFree);
  rigi->SetAngularDrag(kFreeAngularDrag);
}

void TouchMove::DoMove(Vector3 dir) {
  if (!rigi || dir == Vector3::zero()) return;
  rigi->AddForce(dir * (GameSetting::_force * 2));
}

void TouchMove::StopMove() {
  if (InAir || !rigi) return;
  const Vector3 v = rigi->velocity();
  targetSpd = Vector3{0, v.y, 0};
  rigi->SetVelocity(Vector3::Lerp(v, targetSpd, std::min(engine::Time::deltaTime * 60.0f, 1.0f)));
}

void TouchMove::AddExternalForce(float force, Vector3 dir) {
  if (!isLocked_ && rigi) rigi->AddForce(dir * force);
}

void TouchMove::AnimalShout() {
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) {
    if (selfType == CatOrDog::Dog)
      audio->PlayClip(audio->DogShoutClip);
    else if (selfType == CatOrDog::Cat)
      audio->PlayClipOnce(audio->CatShoutClip);
  }
  if (shoutVfx) shoutVfx->Play();
}

void TouchMove::ShakeHead() { StartCoroutine(ShakeRoutine()); }

engine::Coroutine TouchMove::ShakeRoutine() {
  const float k = GameSetting::_force;
  static constexpr float kPulses[] = {1, -2, 2, -2, 2, -1};
  co_await engine::WaitForEndOfFrame{};
  bool first = true;
  for (float pulse : kPulses) {
    if (!first) co_await engine::WaitForSeconds{kShakeInterval};
    first = false;
    if (rigi) rigi->AddRelativeTorque(transform()->up() * (k * pulse), engine::ForceMode::Impulse);
  }
}

void TouchMove::OnUseOtherMove() { isOtherMoving = true; }

LockObjectBase* TouchMove::acceptedTarget() const { return acceptedTarget_; }
