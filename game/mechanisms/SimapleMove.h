#pragma once
#include <array>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "game/core/GameEnums.h"

namespace engine {
class Rigidbody;
}

class GamePlayPanel;

// Which screen axes of a drag push the object.
enum class SimapleMoveType { None = 0, MoveX = 1, MoveZ = 2 };

TETHERED_ENUM_NAMES(SimapleMoveType, {"None", SimapleMoveType::None}, {"MoveX", SimapleMoveType::MoveX},
                    {"MoveZ", SimapleMoveType::MoveZ})

// Drag steering for one body once the pets are out of the player's hands: a virtual joystick
// centred where the pointer went down. Beyond the dead zone the body is pushed every frame in the
// world direction of the drag; let go, it stops almost at once. Mechanisms add it at run time
// and end the steering by disabling or destroying it.
class SimapleMove : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SimapleMove>& t);

  SimapleMoveType moveWay = SimapleMoveType::None;
  // The pet whose control knob the in-game panel shows.
  CatOrDog controlType = CatOrDog::Cat;
  // Turn to face the horizontal motion while the pointer is down.
  bool FollowRotation = false;

  float ForceRate() const { return forceRate; }
  // Negative push factors are stored as 0.
  void SetForceRate(float value);

  float forceRate = 1;
  engine::Ref<engine::Rigidbody> rigi;
  // Dead-zone radius in screen pixels.
  static constexpr float deltaDis = 50;
  bool isHold = false;
  engine::Ref<GamePlayPanel> playPanel;
  engine::Vector3 screenDir;
  engine::Vector3 moveDir;
  // [0] is the centre: where the pointer went down.
  std::array<engine::Vector3, 2> lastPoints{};

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // The world direction of a screen drag for `way`, on the ground plane of the main camera, not
  // normalised.
  static engine::Vector3 DirectionFor(SimapleMoveType way, engine::Vector3 screenDir);

 private:
  // The pointer went up: the object brakes and the panel's knob goes.
  void LetGo();
};
