#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/core/GameEnums.h"
#include "game/pets/LockObjectBase.h"
#include "tests/game/support/GameLevelTest.h"

class TouchMove;
namespace engine {
class GameObject;
}

namespace pets_test {

// A lock target that accepts every head that bites it, holding it in place.
class AcceptingLock : public LockObjectBase {
 public:
  TETHERED_BASE(LockObjectBase);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHeadLocked(LockObjectBase* target, TouchMove* head);
};

// The fixture level (data/assets "Lv 1": the real systems template and the real pair on a ground)
// in a scratch copy of the game data.
class PetsTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the level and lets the pair settle on the ground.
  void LoadLevel(bool inGame);
  static TouchMove& Cat();
  static TouchMove& Dog();
  // A small solid box tagged "LockObject" just inside the head's lock trigger (above its solid
  // collider), with a lock target on it.
  template <class T>
  static T* SpawnTarget(TouchMove& at, CatOrDog suit);
  static engine::GameObject* SpawnBox(const std::string& name, engine::Vector3 position,
                                      engine::Vector3 size);
  // "Name[args]" of every bus line since the last call.
  static std::vector<std::string> Bus();
  static std::vector<std::string> Bus(const std::string& name);

  std::uint64_t sink_ = 0;
  // Warnings and errors logged since SetUp.
  std::vector<std::string> problems_;
};

}  // namespace pets_test
