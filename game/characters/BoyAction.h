#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/characters/BoyState.h"
#include "game/core/MyTimer.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
class Sprite;
class Transform;
}  // namespace engine
class TouchMove;

// The boy: one component for every role a level gives him (`CurState`). He reacts to the pets'
// heads and to delivered objects entering his trigger, to "GameStart" and "BouthDeathLock", and to
// calls from other level objects; he ends the level with a win condition or a fail, mostly after
// a final animation.
class BoyAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BoyAction>& t);

  BoyState CurState = BoyState::Nothing;
  // Items that appear on him when delivered (socks, food); hidden at start.
  std::vector<engine::Ref<engine::GameObject>> OtherThings;
  engine::Ref<TouchMove> DogHead;
  std::shared_ptr<engine::Sprite> HintSprite;
  std::shared_ptr<engine::Sprite> WantSprite;
  // Where the wish bubble is anchored; the boy himself when not set.
  engine::Ref<engine::Transform> HintPoint;
  std::shared_ptr<engine::Sprite> TempHintSprite;
  engine::Ref<engine::GameObject> SwimRing;
  float InitPositionY = 0;
  engine::Ref<engine::GameObject> Upper;
  engine::Ref<engine::GameObject> Down;
  engine::Ref<engine::Transform> tempTarget;
  engine::Ref<engine::Transform> theTarget;
  float speed = 8;
  std::vector<engine::Ref<engine::GameObject>> IceCreamBalls;
  engine::Ref<engine::GameObject> BallTemplate;
  float ForceRate = 1;
  int CoinCount = 0;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Rigidbody> rigi;
  bool startWalk = false;
  MyTimer WakeUpTimer{3};
  MyTimer shoutTimer{0.5f};
  MyTimer DrownTimer{10};
  bool ShoutUp = false;
  std::vector<engine::Ref<TouchMove>> heads;
  bool weakUp = false;
  bool StartSlide = false;

  // The longest an ending waits for its animation.
  static constexpr float MaxEndAnimationWait = 3;

  // Rescued (the ball pool emptied, or both pets reached him in the water): win after "GetAlive".
  void GetAlive();
  // Hit by the bad guy: fail after "BeHit".
  void BeHit();
  // Fed: win after "Happy".
  void GetWinHappy();
  // His food was eaten: fail after "Cry".
  void SadAndGameFail();

  // The object the wish bubble hangs on.
  engine::GameObject* HintObject();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  void OnGameStart();
  void OnBouthDeathLock();
  void SetTrigger(const char* name);
  void SetWalk(bool walking);
  engine::Coroutine SetResultAfterNextAnimation(bool GetWin);
  engine::Coroutine HideHintsLater();
  engine::Coroutine SwingRoutine();
  engine::Coroutine HitBallRoutine();
  void WakeUpStep(float dt);
  void DrownStep(float dt);
  void FollowVelocity(float dt);
  void SlideStep(float dt);
  void Rescue();
  void DeliverFood(engine::GameObject* lockObject, TouchMove* holder);
  void DeliverSock(engine::GameObject* lockObject, TouchMove* holder);
  void StartBobbing();
  void StopBobbing();

  bool coinsReported_ = false;
  bool foundBall_ = false;
};
