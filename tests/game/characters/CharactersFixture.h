#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "game/pets/TouchMove.h"
#include "tests/game/support/GameLevelTest.h"

namespace testing_support {

// The character levels of data/chars on the real systems, panels, pair, character and prop
// templates: "Backpack", "TheMan", "Crow", "PostMan", "Animals" and "Flock", each with the pair at
// the origin (cat at x 0.95, dog at x -0.95) on a field at height 0. The pointer is the mouse.
class CharactersTest : public GameLevelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads `scene` and starts play with a tap on the play area, as a player does.
  void Play(const std::string& scene);

  static engine::GameObject* Obj(const std::string& path);
  static TouchMove* Cat();
  static TouchMove* Dog();
  // Puts the head's body on `at` and the other head a little to its own
  // side and 2.5 units nearer the camera, off the objects' line; the next physics
  // steps report what they touch.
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

 private:
  std::uint64_t sink_ = 0;
};

int Count(const std::vector<std::string>& lines, const std::string& what);
bool Contains(const std::vector<std::string>& lines, const std::string& what);

}  // namespace testing_support
