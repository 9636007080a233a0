#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Collider;
class GameObject;
class Sprite;
}  // namespace engine

// A school bag the cat fills: every paper-class sheet carried into its trigger shows the next
// book inside it; with the last book shown it reaches a win condition.
class BackpackAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BackpackAction>& t);

  // The books that appear in the bag, in order; hidden until delivered.
  std::vector<engine::Ref<engine::GameObject>> books;
  std::shared_ptr<engine::Sprite> HintSprite;

  // Seconds the hint bubble stays up after play starts.
  static constexpr float HintSeconds = 5;

  void Awake() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void OnGameStart();
  engine::Coroutine HideHintLater();
};
