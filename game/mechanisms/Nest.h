#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/characters/AnimalAction.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

// A home for one kind of animal. Each animal of its kind that walks in is one win condition and
// settles on `TargetPoint`, greeted by its call; an animal of the other kind fails the level. A
// growing plant that reaches it is a win condition on every entry.
class Nest : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<Nest>& t);

  AnimalType suitAnimal = AnimalType::Duck;
  engine::Ref<engine::Transform> TargetPoint;
  std::vector<engine::Ref<AnimalAction>> animals;

  static constexpr float SettleSeconds = 0.8f;

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnLevelInit(int levelIndex);

 private:
  void Accept(AnimalAction* animal);
};
