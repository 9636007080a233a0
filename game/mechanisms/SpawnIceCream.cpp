/*
 * Runs two separate paths for one pet's head. A LockHead message for this head switches the camera
 * and starts Spit, which keeps throwing ice-cream balls from the other head while play lasts.
 * Trigger contacts make this head swallow the pit's balls, with `EatBreakTimer` spacing out the
 * sound.
 */
#include "SpawnIceCream.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

namespace {

bool InGame() {
  const GameControl* control = GameControl::Instance();
  return control && control->gameProcess == GameProcess::InGame;
}

}  // namespace

void SpawnIceCream::Reflect(engine::FieldTable<SpawnIceCream>& t) {
  t.Field("IceCreamBall", &SpawnIceCream::IceCreamBall);
}

TETHERED_COMPONENT(SpawnIceCream)

void SpawnIceCream::Awake() {
  curHead = GetComponent<TouchMove>();
  Messenger::AddListener(StringMgr::LockHead, this, &SpawnIceCream::OnHeadLocked);
}

void SpawnIceCream::OnDestroy() {
  Messenger::RemoveListener(StringMgr::LockHead, this, &SpawnIceCream::OnHeadLocked);
}

void SpawnIceCream::OnHeadLocked(LockObjectBase*, TouchMove* head) {
  // LockHead carries the head that bit; a message about any other head is ignored here.
  if (!head || head != curHead.get()) return;
  CameraControl::Instance()->ChangeCamera(CameraType::CM_TopView);
  StartCoroutine(Spit());
}

// The first ball comes 1.5 seconds after the bite, 0.5 here and 1 inside the loop, and the next
// ones a second apart. Each round begins with EatThenOut, so that call leads its ball by a second.
engine::Coroutine SpawnIceCream::Spit() {
  co_await engine::WaitForSeconds{0.5f};
  while (InGame()) {
    TouchMove* head = curHead.get();
    if (GameControl* control = GameControl::Instance())
      control->EatThenOut(head ? head->selfType : CatOrDog::Default);
    co_await engine::WaitForSeconds{1.0f};
    // Fetched again because the head may have gone during the wait; the pointer taken before it
    // must not be reused.
    head = curHead.get();
    TouchMove* other = head ? head->otherHead.get() : nullptr;
    if (!other || !IceCreamBall) {
      engine::Debug::LogWarning(gameObject()->path() + ": SpawnIceCream has " +
                                (other ? "no ice-cream ball template" : "no other head to spit from") +
                                "; it stops spitting");
      // Ends the spitting for good rather than skipping a round, so the warning is not repeated
      // every second.
      co_return;
    }
    engine::GameObject* ball = engine::InstantiateTemplate(
        IceCreamBall->resourcePath(), other->transform()->position(), other->transform()->rotation());
    if (!ball) co_return;
    ball->SetActive(true);
    // Forward plus up aims 45 degrees above the head's forward. That sum is about 1.41 long, so
    // with SpitForce at 0.5 the impulse is about 0.71 times GameSetting::_force.
    if (auto* body = ball->GetComponent<engine::Rigidbody>())
      body->AddForce(
          (ball->transform()->forward() + ball->transform()->up()) * GameSetting::_force * SpitForce,
          engine::ForceMode::Impulse);
  }
}

void SpawnIceCream::Update() {
  if (InGame()) EatBreakTimer.OnUpdate(engine::Time::deltaTime);
}

void SpawnIceCream::OnTriggerEnter(engine::Collider* other) {
  if (!InGame()) return;
  engine::GameObject* ball = other->gameObject();
  engine::Transform* parent = ball->transform()->parent();
  // Both tests must pass: "Ball (3)" directly under "Balls" is eaten, while the same object under
  // another parent, or under none, is left alone.
  if (ball->name().find("Ball") == std::string::npos || !parent || parent->gameObject()->name() != "Balls")
    return;
  ball->SetActive(false);
  // Taking the ball out of "Balls" makes it fail the parent test above, so a further contact
  // cannot count it twice.
  ball->transform()->SetParent(nullptr, true);
  if (GameControl* control = GameControl::Instance()) control->EatAndStore(EatSize);
  // The ball has already been stored, so one eaten too soon after the last sound still counts and
  // is merely silent.
  if (!EatBreakTimer.IsFinish) return;
  EatBreakTimer.ReStart();
  if (AudioPlayControl* audio = AudioPlayControl::Instance()) audio->PlayClip(audio->CatchClip);
}
