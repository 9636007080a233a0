#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/MyTimer.h"

namespace engine {
class Animator;
class GameObject;
class Sprite;
class Transform;
}  // namespace engine
class LockObjectBase;
class TouchMove;

// A postman who dares not pass the barking dog. The dog barks every half second until it bites
// something; then he walks to the mailbox, posts his letter there and reaches a win condition.
class PostManAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<PostManAction>& t);

  // The letter in his hand.
  engine::Ref<engine::GameObject> HandleLetter;
  // The posted letter at the mailbox; hidden until he posts it.
  engine::Ref<engine::GameObject> OutLetter;
  std::shared_ptr<engine::Sprite> HintSprite;
  // Where the hint bubble hangs; the postman himself when not set.
  engine::Ref<engine::Transform> HintPoint;
  float speed = 5;
  engine::Ref<engine::Animator> anim;
  engine::Ref<TouchMove> Dog;
  MyTimer ShoutTimer{0.5f};
  bool stopShout = false;
  bool walkState = false;

  // He posts the letter once this close to the mailbox.
  static constexpr float PostDistance = 5;

  bool posted() const { return posting_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnHeadLocked(LockObjectBase* lockObj, TouchMove* head);

 private:
  engine::GameObject* HintObject();
  void FindDog();
  engine::Coroutine PutLetter();

  // The letter goes in once: a later lock of the dog sends him on again but posts nothing more.
  bool posting_ = false;
};
