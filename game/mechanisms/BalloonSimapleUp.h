#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class ObjectTemplate;
class Rigidbody;
class Transform;
}  // namespace engine

// A balloon that carries the pets from the start: the heads leave the fingers, the balloon rises
// by itself once play starts, and sideways drags push it past obstacles. A thorn pops it and the
// level is lost two seconds later; the goal trigger stops it by making its body kinematic.
class BalloonSimapleUp : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BalloonSimapleUp>& t);

  // The popped balloon left on a thorn; may be empty.
  std::shared_ptr<engine::ObjectTemplate> BrokenBalloonTemplate;
  static constexpr float UpSpeed = 35;
  // Push factor while the way is clear.
  static constexpr float HorizontalSpeed = 6;
  // Push factor in use: HorizontalSpeed, or 2 with an obstacle ahead.
  float ForceRate = HorizontalSpeed;
  engine::Ref<engine::Rigidbody> rigi;
  // Where the obstacle probes start: the carried pets (the hinge's connected body).
  engine::Ref<engine::Transform> RayOri;
  // Drag length in screen pixels that takes a new push direction.
  static constexpr float deltaDis = 50;
  bool isHold = false;
  engine::Vector3 lastPoints;
  engine::Vector3 screenDir;
  engine::Vector3 moveDir;

  // Probe lengths and the push factor near an obstacle.
  static constexpr float kSideProbe = 4.5f;
  static constexpr float kUpProbe = 7;
  static constexpr float kBlockedForceRate = 2;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnGameStart();

 private:
  int popWait_ = 0;
};
