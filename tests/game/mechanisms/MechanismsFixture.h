#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "game/pets/TouchMove.h"
#include "tests/game/support/GameLevelTest.h"

namespace testing_support {

// The mechanism levels of data/balloons on the real systems, panels, pair and templates: "Lv 1" a
// balloon, a post and the goal hoop over a field at height 14.5; "Rising" a rising balloon
// carrying a bare pair, a thorn, an obstacle ledge and the goal parked aside; "Drag" a crate with
// drag steering. The pointer is the mouse (the primary pointer while no finger is down).
class MechanismsTest : public GameLevelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads `scene` and starts play with a tap on the play area, as a player does.
  void Play(const std::string& scene);

  static engine::GameObject* Obj(const std::string& path);
  static TouchMove* Cat();
  static TouchMove* Dog();
  // Puts the head's body on `at`; the next physics steps report what it touches.
  static void Touch(TouchMove* head, engine::Vector3 at, int frames = 3);

  static void Press(engine::Vector2 at);
  static void MoveTo(engine::Vector2 at);
  static void Release();

  // Bus lines since the last call as "Name[args]", log lines as "level: text", camera changes as
  // "camera: live" (null as "None"), audio as "audio: clip".
  static std::vector<std::string> Take();
  // The controller's fail line was logged since the test began.
  bool Failed() const;
  // Warnings and errors, without the advert stand-in's start-up line.
  std::vector<std::string> problems_;
  // The folder under data/ holding the levels; a fixture of other levels sets it before SetUp.
  std::string levels_ = "balloons";

 private:
  std::uint64_t sink_ = 0;
};

int Count(const std::vector<std::string>& lines, const std::string& what);
bool Contains(const std::vector<std::string>& lines, const std::string& what);

}  // namespace testing_support
