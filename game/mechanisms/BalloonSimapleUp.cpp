/*
 * Lifts a balloon by setting its upward speed in LateUpdate and pushes it sideways in Update with
 * forces taken from pointer drags, both only while the game process is InGame. Awake holds the
 * body kinematic until the GameStart message frees it, and Start picks the transform from which
 * both obstacle probes are cast. Contact with a Thorn collider leaves a broken balloon in its
 * place, empties the hinge and calls GameFail after a delay.
 */
#include "BalloonSimapleUp.h"

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/SceneFile.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

using engine::Vector3;

namespace {

// A missing GameControl counts as not playing, so the callers simply do nothing.
bool InGame() {
  const GameControl* control = GameControl::Instance();
  return control && control->gameProcess == GameProcess::InGame;
}

int ObstacleMask() { return engine::LayerMask::GetMask({StringMgr::Layer::Obstacle}); }

}  // namespace

void BalloonSimapleUp::Reflect(engine::FieldTable<BalloonSimapleUp>& t) {
  t.Field("BrokenBalloonTemplate", &BalloonSimapleUp::BrokenBalloonTemplate);
}

TETHERED_COMPONENT(BalloonSimapleUp)

void BalloonSimapleUp::Awake() {
  rigi = GetComponent<engine::Rigidbody>();
  if (rigi) rigi->SetIsKinematic(true);
  Messenger::AddListener(StringMgr::GameStart, this, &BalloonSimapleUp::OnGameStart);
}

void BalloonSimapleUp::Start() {
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  auto* hinge = GetComponent<engine::HingeJoint>();
  if (hinge && hinge->connectedBody()) {
    RayOri = hinge->connectedBody()->transform();
  } else {
    // Without the pets on the hinge the probes start at the balloon itself.
    engine::Debug::LogWarning(
        gameObject()->path() +
        ": BalloonSimapleUp carries nothing on its hinge; obstacles are probed from the "
        "balloon");
    RayOri = transform();
  }
}

void BalloonSimapleUp::OnDisable() {
  Messenger::RemoveListener(StringMgr::GameStart, this, &BalloonSimapleUp::OnGameStart);
}

void BalloonSimapleUp::OnGameStart() {
  if (rigi) rigi->SetIsKinematic(false);
}

void BalloonSimapleUp::Update() {
  if (!InGame()) return;
  const Vector3 pointer(engine::Input::primaryPointerPosition());
  if (engine::Input::GetPrimaryPointerDown()) {
    isHold = true;
    lastPoints = pointer;
  }
  if (isHold && engine::Input::GetPrimaryPointer()) {
    // lastPoints moves only when a drag is taken, so slow drags add up: at 20 pixels a frame the
    // third frame reaches 60 and sets a direction.
    if (pointer != lastPoints && Vector3::Distance(pointer, lastPoints) >= deltaDis) {
      screenDir = pointer - lastPoints;
      Vector3 right;
      if (const engine::Camera* camera = engine::Camera::main())
        right = Vector3::ProjectOnPlane(camera->transform()->right(), Vector3::up());
      // Normalizing leaves only the sign of the horizontal drag: (30, 40) is 50 pixels long and
      // pushes as hard to the right as (50, 0).
      moveDir = (right * screenDir.x).normalized();
      lastPoints = pointer;
    }
    // Before the first drag there is no direction, and nothing to probe along.
    if (moveDir != Vector3::zero() && RayOri && rigi) {
      // An obstacle within 4.5 units cuts the push factor from 6 to 2 but does not stop the push.
      // moveDir is kept between frames and touches, so holding the pointer still goes on pushing
      // the same way.
      ForceRate = engine::Physics::Raycast(RayOri->position(), moveDir, kSideProbe, ObstacleMask())
                      ? kBlockedForceRate
                      : HorizontalSpeed;
      rigi->AddForce(moveDir * GameSetting::_force * ForceRate);
    }
  }
  if (engine::Input::GetPrimaryPointerUp()) isHold = false;
}

void BalloonSimapleUp::LateUpdate() {
  if (!InGame() || !rigi || !RayOri) return;
  const bool blocked = engine::Physics::Raycast(RayOri->position(), Vector3::up(), kUpProbe, ObstacleMask());
  const Vector3 v = rigi->velocity();
  // Only the vertical part is overwritten, which keeps the sideways speed built up by the forces
  // in Update. With an obstacle within 7 units above, the climb drops from 35 to 0.
  rigi->SetVelocity({v.x, blocked ? 0.0f : UpSpeed, v.z});
}

void BalloonSimapleUp::OnTriggerEnter(engine::Collider* other) {
  if (!other->CompareTag(StringMgr::Tags::Thorn)) return;
  if (BrokenBalloonTemplate) {
    if (engine::GameObject* broken = engine::InstantiateTemplate(
            BrokenBalloonTemplate->resourcePath(), transform()->position(), transform()->rotation()))
      broken->SetActive(true);
  }
  if (auto* hinge = GetComponent<engine::HingeJoint>()) hinge->SetConnectedBody(nullptr);
  gameObject()->SetActive(false);
  popWait_ = 0;
  // popWait_ serves only as something for the tween to count during the two seconds. The tween
  // reaches it through this, so the popped balloon is deactivated, not destroyed, and has to
  // outlive the wait.
  engine::Tween::To<int>([this] { return popWait_; }, [this](int v) { popWait_ = v; }, 2, 2.0f)
      .OnComplete([] {
        if (GameControl* control = GameControl::Instance()) control->GameFail();
      });
}
