#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

// A man home from work. The pets bring him his home clothes and shoes (any carried object is
// taken, only "Clothes" and "Shoes" change his outfit); dressed in both he sits down on the sofa
// with his paper and reaches a win condition. Bringing him the "Letter" wins at once.
class TheManAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TheManAction>& t);

  engine::Ref<engine::GameObject> WorkClothes;
  engine::Ref<engine::GameObject> WorkShoes;
  engine::Ref<engine::GameObject> HomeClothes;
  engine::Ref<engine::GameObject> HomeShoes;
  engine::Ref<engine::GameObject> NewsPaper;
  // His place on the sofa.
  engine::Ref<engine::Transform> SofaTrans;
  engine::Ref<engine::Animator> anim;

  // Seconds on the sofa before the win condition.
  static constexpr float SitSeconds = 1.5f;

  bool seated() const { return seated_; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Coroutine SitOnSofa();

  // Each ending reports once: further deliveries after he sat, or a second letter, add nothing.
  bool seated_ = false;
  bool letterRead_ = false;
};
