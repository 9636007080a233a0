#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Animator;
class Rigidbody;
class Sprite;
}  // namespace engine

enum class AnimalType : std::int32_t { Duck = 0, Chick = 1 };

TETHERED_ENUM_NAMES(AnimalType, {"Duck", AnimalType::Duck}, {"Chick", AnimalType::Chick})

// A duck or a chick the pets push or drag about: it waddles while it moves, stands still
// otherwise, and turns to face the way it goes.
class AnimalAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<AnimalAction>& t);

  AnimalType selfType = AnimalType::Duck;
  std::shared_ptr<engine::Sprite> hintSprite;
  engine::Ref<engine::Rigidbody> rigi;
  engine::Ref<engine::Animator> anim;
  bool haveHideHint = false;

  // Slower than this it is standing, and is held still.
  static constexpr float WalkSpeed = 0.5f;
  static constexpr float TurnRate = 30;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnGameStart();
};
