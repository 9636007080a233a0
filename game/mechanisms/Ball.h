#pragma once
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Rigidbody;
class Sprite;
}  // namespace engine

// A football the pets push into a goal (a result trigger of the football kind). Its hint shows
// until a pet first touches it; the first football level ever played opens the two-hand guide.
class Ball : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<Ball>& t);

  // Level number the two-hand guide was first shown at; -1 before any football level.
  inline static const std::string GuideLevelKey = "FootBallGuidLevel";

  std::shared_ptr<engine::Sprite> hintImage;
  engine::Ref<engine::Rigidbody> rigi;
  bool haveHide = false;

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void OnLevelInit(int level);
  void OnGameStart();
};
