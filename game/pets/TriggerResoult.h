#pragma once
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine
class BoyAction;

// What a result trigger reacts to, and its result.
enum class TriggerResult {
  TriggerWin = 0,          // a balloon, a rising balloon, a rope-slide rider or a head: one win condition
  DelayWin = 1,            // a head: one win condition
  TriggerCandyWin = 2,     // anything named "candy": one win condition per candy
  TriggerBarrowWin = 3,    // the barrow
  TriggerShipWin = 4,      // the ship
  TriggerFootballWin = 5,  // a ball
  TriggerBoyWin = 6,       // the boy
  TriggerFail = 100,       // a head: the level fails
  HumanFood = 101          // the boy eats, or the pets ate his food
};

TETHERED_ENUM_NAMES(TriggerResult, {"TriggerWin", TriggerResult::TriggerWin},
                    {"DelayWin", TriggerResult::DelayWin},
                    {"TriggerCandyWin", TriggerResult::TriggerCandyWin},
                    {"TriggerBarrowWin", TriggerResult::TriggerBarrowWin},
                    {"TriggerShipWin", TriggerResult::TriggerShipWin},
                    {"TriggerFootballWin", TriggerResult::TriggerFootballWin},
                    {"TriggerBoyWin", TriggerResult::TriggerBoyWin},
                    {"TriggerFail", TriggerResult::TriggerFail}, {"HumanFood", TriggerResult::HumanFood})

// An invisible trigger volume that reports a win condition or fails the level when the right thing
// enters it. Armed again at every level start.
class TriggerResoult : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TriggerResoult>& t);

  TriggerResult triggerResult = TriggerResult::TriggerWin;
  std::vector<engine::Ref<engine::ParticleSystem>> VFXs;
  // The point the boy walks to.
  engine::Ref<engine::Transform> TargetPoint;
  // Fired; ignores everything until the next level start.
  bool haveTrigger = false;
  // The candies already counted.
  std::vector<engine::Ref<engine::GameObject>> objects;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnLevelInit(int levelIndex);

 private:
  void PlayVFXs();
  // Walks the boy to TargetPoint (when set), then reports the win condition.
  void BoyArrives(BoyAction* boy);
  // The rope slide comes with its own component; until then one warning.
  void WarnOnce(const char* what);

  bool warned_ = false;
};
