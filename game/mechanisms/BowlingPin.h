#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

// A bowling pin: knocked over (tipped past MaxTilt or fallen below FallHeight) it reports one win
// condition; once it has slowed down it stops blocking anything and rests until the level starts
// again.
class BowlingPin : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BowlingPin>& t);

  static constexpr float MaxTilt = 50;  // degrees from world up
  static constexpr float FallHeight = -1;
  static constexpr float SettleSpeed = 2;

  engine::Vector3 initPosition;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Rigidbody> rigi;
  bool notCollide = true;
  bool notFall = true;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnLevelInit(int level);
};
